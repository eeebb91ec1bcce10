# libFuzzer targets of the readers of outside bytes; built only with -DLV_FUZZ=ON and clang (scripts/fuzz).
option(LV_FUZZ "Build the fuzz targets (needs clang)" OFF)
if(LV_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "LV_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
endif()

# lv_add_fuzz_target(<name> SOURCE <file> INSTRUMENT <targets...> LIBS <targets...>)
# INSTRUMENT lists the libraries whose code gives the fuzzer coverage feedback; the fuzzer runtime comes
# with the executable, which lands in <build>/fuzz.
function(lv_add_fuzz_target name)
  cmake_parse_arguments(ARG "" "SOURCE" "INSTRUMENT;LIBS" ${ARGN})
  foreach(target ${ARG_INSTRUMENT})
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endforeach()
  add_executable(${name} ${ARG_SOURCE})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
endfunction()
