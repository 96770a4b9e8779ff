include(GoogleTest)

# pabx_add_test(<name> SOURCES <files...> LIBS <targets...>)
# A GoogleTest program whose every case runs through scripts/hermetic-run, so each
# case gets its own HOME, XDG, machine and runtime folders and the offscreen Qt.
function(pabx_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main Threads::Threads)
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/hermetic-run)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()
