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
  set_property(GLOBAL APPEND PROPERTY LV_TEST_EXECUTABLES ${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(ARG_GUI)
    set(main lvtestmain_gui)
  else()
    set(main lvtestmain)
  endif()
  # Qt Test with every one: its header is part of the tests' precompiled headers.
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock Qt6::Test ${main})
  # The real-process tests take seconds to a minute each: CTest starts them first (a higher cost, until it
  # has timed a run), so that the short tests fill the gaps instead of a long one ending the run late.
  set(cost 1)
  if(CMAKE_CURRENT_SOURCE_DIR MATCHES "/tests/e2e$")
    set(cost 30)
  endif()
  # One value per property: gtest_discover_tests passes a list value on as separate arguments, so a
  # second variable in ENVIRONMENT would be lost.
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               ENVIRONMENT_MODIFICATION "LV_TEST_DATA=set:${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
               COST ${cost})
endfunction()

# lv_add_tests_target(): the target `tests`, every test executable and what the tests run (the programs,
# the staged databases and pictures, through each executable's dependencies) and nothing else: no gallery
# or tool that no test starts. The test preset builds it.
function(lv_add_tests_target)
  if(NOT LV_BUILD_TESTS)
    return()
  endif()
  get_property(executables GLOBAL PROPERTY LV_TEST_EXECUTABLES)
  add_custom_target(tests)
  add_dependencies(tests ${executables})
endfunction()
