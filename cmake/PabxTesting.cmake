include(GoogleTest)

# The main of every test program: each case in fresh folders, also when a program runs whole.
add_library(pabx_test_main STATIC ${PROJECT_SOURCE_DIR}/testing/case_world_main.cpp)
target_link_libraries(pabx_test_main PUBLIC GTest::gmock GTest::gtest PRIVATE pabx_platform)
target_include_directories(pabx_test_main PRIVATE ${PROJECT_SOURCE_DIR})

# pabx_add_test(<name> SOURCES <files...> LIBS <targets...>)
# A GoogleTest program whose every case runs through scripts/hermetic-run, so each
# case gets its own HOME, XDG, machine and runtime folders and the offscreen Qt; the
# test main gives each case fresh ones again, so the program also passes when run whole.
function(pabx_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} pabx_test_main GTest::gmock Threads::Threads)
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/hermetic-run)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()

# The road folder: programs under test beside the simulated client service library, which they
# load by its role name as they would the real one. Each program is hard-linked there (copied
# where that fails): through a symbolic link its program folder would still be build/bin.
set(PABX_ROAD_DIR ${CMAKE_BINARY_DIR}/tests/road)
function(pabx_road_program target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PABX_ROAD_DIR}
    COMMAND sh -c "ln -f \"$1\" \"$2\" 2>/dev/null || cp -f \"$1\" \"$2\"" road
            $<TARGET_FILE:${target}> ${PABX_ROAD_DIR}/$<TARGET_FILE_NAME:${target}>
    VERBATIM)
endfunction()

# What test programs and the helper programs they drive share: the stdin command loop, the
# answer lines, hex bytes, polling, and `pabxsim isdn` as a process.
add_library(pabx_test_support STATIC
  ${PROJECT_SOURCE_DIR}/testing/stdin_lines.cpp
  ${PROJECT_SOURCE_DIR}/testing/answer_lines.cpp
  ${PROJECT_SOURCE_DIR}/testing/hex_text.cpp
  ${PROJECT_SOURCE_DIR}/testing/polling.cpp
  ${PROJECT_SOURCE_DIR}/testing/pabxsim_process.cpp)
target_include_directories(pabx_test_support PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(pabx_test_support PUBLIC pabx_platform)
