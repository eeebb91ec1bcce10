# One test executable per folder, each GoogleTest case registered with CTest.
if(LV_BUILD_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

# lv_add_tests(<name> [GUI] SOURCES <files...> LIBS <targets...>)
# GUI executables get a QApplication (offscreen); the others a QCoreApplication.
function(lv_add_tests name)
  if(NOT LV_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(ARG_GUI)
    set(main lvtestmain_gui)
  else()
    set(main lvtestmain)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock ${main})
  # One value per property: gtest_discover_tests passes a list value on as separate arguments, so a
  # second variable in ENVIRONMENT would be lost.
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               ENVIRONMENT_MODIFICATION "LV_TEST_DATA=set:${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
endfunction()
