# Fuzz targets of the parsers of outside data.
#
# pabx_add_fuzz_target(<name> SOURCES <files...> LIBS <targets...> SEEDS <folder> [RUNS <n>])
# The sources define LLVMFuzzerTestOneInput and check their invariants there (a
# failed one aborts). With PABX_FUZZ (clang only: scripts/fuzz) the target is a
# libFuzzer program over ASan and UBSan. In every other build the same sources run
# as a test: each seed, then a fixed number of seeded mutations of them, so the
# invariants hold in the plain and the sanitizer build too.

option(PABX_FUZZ "Build the fuzz targets with libFuzzer (clang)" OFF)
if(PABX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "PABX_FUZZ needs clang: scripts/fuzz configures such a build")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

set(PABX_FUZZ_SMOKE_RUNS 3000 CACHE STRING "Mutated inputs each fuzz target's test runs")

function(pabx_add_fuzz_target name)
  cmake_parse_arguments(ARG "" "SEEDS;RUNS" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_RUNS)
    set(ARG_RUNS ${PABX_FUZZ_SMOKE_RUNS})
  endif()
  if(PABX_FUZZ)
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    set_property(GLOBAL APPEND PROPERTY PABX_FUZZ_TARGETS ${name})
    file(WRITE ${CMAKE_BINARY_DIR}/fuzz/${name}.seeds "${ARG_SEEDS}\n")
  else()
    add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_test(NAME ${name}.Replay
      COMMAND ${PROJECT_SOURCE_DIR}/scripts/hermetic-run $<TARGET_FILE:${name}> --runs ${ARG_RUNS} ${ARG_SEEDS})
  endif()
endfunction()
