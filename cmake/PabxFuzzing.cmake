# Fuzz targets of the parsers of outside data.
#
# pabx_add_fuzz_target(<name> SOURCES <files...> LIBS <targets...> CORPUS <folder>)
# A target defines LLVMFuzzerTestOneInput and checks its parser's invariants with
# abort(). In the ordinary builds it is linked with fuzz/replay_main.cpp and runs as
# a test on its seeds and a fixed number of variants of them (so the sanitizer
# build checks it too); with -DPABX_FUZZ=ON (clang only, scripts/fuzz) it is linked
# with libFuzzer and the test is a bounded smoke run from the seeds.
option(PABX_FUZZ "Build the fuzz targets with libFuzzer (clang)" OFF)

if(PABX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "PABX_FUZZ needs clang (CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

function(pabx_add_fuzz_target name)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  if(PABX_FUZZ)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set(runs -runs=20000 -seed=1)
  else()
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
    set(runs)
  endif()
  # Where scripts/fuzz finds the seeds.
  file(WRITE ${CMAKE_BINARY_DIR}/fuzz/${name}.corpus "${ARG_CORPUS}\n")
  add_test(NAME fuzz.${name}
           COMMAND ${PROJECT_SOURCE_DIR}/scripts/hermetic-run $<TARGET_FILE:${name}> ${runs} ${ARG_CORPUS})
endfunction()
