# Fuzz targets for the parsers of outside data.
#
# With -DPABX_FUZZ=ON (clang only) every library is built with the fuzzer's coverage
# and the sanitizers, and each target is a libFuzzer program:
#   build-fuzz/fuzz/<name> -max_total_time=60 <corpus folder>
# In every other build each target is a plain program that runs the inputs named on
# its command line once, and a test runs it over its seed folder, so the invariants
# hold for the seeds in every build.
option(PABX_FUZZ "Build the fuzz targets as libFuzzer programs (clang)" OFF)
if(PABX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "PABX_FUZZ needs clang: -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# pabx_add_fuzz_target(<name> SOURCES <files...> LIBS <targets...> SEEDS <folder>)
function(pabx_add_fuzz_target name)
  cmake_parse_arguments(ARG "" "SEEDS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  if(PABX_FUZZ)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/fuzz/run_inputs.cpp)
    file(GLOB seeds CONFIGURE_DEPENDS ${ARG_SEEDS}/*)
    add_test(NAME ${name}.Seeds COMMAND ${PROJECT_SOURCE_DIR}/scripts/hermetic-run $<TARGET_FILE:${name}> ${seeds})
  endif()
endfunction()
