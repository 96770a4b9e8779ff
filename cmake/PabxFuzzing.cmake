# Fuzz targets of the parsers of outside data.
#
# pabx_add_fuzz_target(<name> SOURCES <files...> LIBS <targets...> SEEDS <folder> [RUNS <n>])
# The sources define LLVMFuzzerTestOneInput and check their invariants there (a
# failed one aborts). With PABX_FUZZ (clang only, a build tree of its own: scripts/fuzz)
# the target is a libFuzzer program over ASan and UBSan and joins `fuzzers`. In every
# other build the same sources run as a test: each seed, then RUNS seeded mutations of
# them, so the invariants hold in the plain and the sanitizer build too.
# The option and the instrumenting flags are set in the top CMakeLists.txt, before any
# library is made.

set(PABX_FUZZ_SMOKE_RUNS 3000 CACHE STRING "Mutated inputs each fuzz target's test runs")
if(PABX_FUZZ)
  add_custom_target(fuzzers)
endif()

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
    add_dependencies(fuzzers ${name})
    # Where scripts/fuzz finds the seeds and how many runs its smoke run takes.
    file(WRITE ${CMAKE_BINARY_DIR}/fuzz/${name}.seeds "${ARG_SEEDS}\n")
    file(WRITE ${CMAKE_BINARY_DIR}/fuzz/${name}.runs "${ARG_RUNS}\n")
  else()
    add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_test(NAME ${name}.Replay
      COMMAND ${PROJECT_SOURCE_DIR}/scripts/hermetic-run $<TARGET_FILE:${name}> --runs ${ARG_RUNS} ${ARG_SEEDS})
  endif()
endfunction()
