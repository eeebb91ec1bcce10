# Precompiled headers: the Qt, GoogleTest and standard headers that most files include are parsed once
# instead of once per file (parsing them is most of a file's compile time in the Debug builds). Four
# targets make the header sets; every target of two or more sources reuses the set its link libraries
# allow. A reused header counts only where the compile flags match its maker's (GCC falls back to the
# plain headers otherwise): the makers of the library sets are position-independent as the libraries are,
# those of the test sets are not, as the test executables are.
# The fuzz build goes without: its libraries differ in their instrumentation, which clang's headers must match.
if(LV_FUZZ)
  option(LV_PCH "Precompile the common Qt, GoogleTest and standard headers" OFF)
else()
  option(LV_PCH "Precompile the common Qt, GoogleTest and standard headers" ON)
endif()

set(LV_PCH_CORE <algorithm> <array> <cmath> <functional> <memory> <optional> <string> <vector>
  <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QList> <QObject> <QString> <QStringList> <QVariant>)
set(LV_PCH_WIDGETS <QApplication> <QComboBox> <QImage> <QLabel> <QMouseEvent> <QPainter> <QPushButton> <QWidget>)
set(LV_PCH_TESTS <QTest> <gtest/gtest.h>)
# Qt Test defines its user's source and build folders, which differ from target to target and would make
# the tests' headers unusable; nothing here asks Qt Test for its test data.
set(LV_PCH_TESTS_OPTIONS -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)

# lv_pch_maker(<name> <position-independent> <libraries> <headers>): the target that makes one header set.
function(lv_pch_maker name pic libraries headers)
  set(source ${CMAKE_BINARY_DIR}/${name}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Makes the precompiled headers of ${name}.\n")
  add_library(${name} OBJECT ${source})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ${pic} AUTOMOC OFF)
  target_link_libraries(${name} PRIVATE ${libraries})
  target_precompile_headers(${name} PRIVATE ${headers})
endfunction()

if(LV_PCH)
  lv_pch_maker(lvpch_core ON "Qt6::Core;Qt6::Network" "${LV_PCH_CORE}")
  lv_pch_maker(lvpch_widgets ON "Qt6::Widgets;Qt6::Network" "${LV_PCH_CORE};${LV_PCH_WIDGETS}")
  if(LV_BUILD_TESTS)
    lv_pch_maker(lvpch_core_tests OFF "Qt6::Core;Qt6::Network;Qt6::Test;GTest::gtest" "${LV_PCH_CORE};${LV_PCH_TESTS}")
    lv_pch_maker(lvpch_widgets_tests OFF "Qt6::Widgets;Qt6::Network;Qt6::Test;GTest::gtest"
                 "${LV_PCH_CORE};${LV_PCH_WIDGETS};${LV_PCH_TESTS}")
    target_compile_options(lvpch_core_tests PRIVATE ${LV_PCH_TESTS_OPTIONS})
    target_compile_options(lvpch_widgets_tests PRIVATE ${LV_PCH_TESTS_OPTIONS})
  endif()
endif()

# lv_precompile_headers(<directory>): every library under <directory> with two or more C++ sources reuses
# the library set for its Qt modules, every test executable the test set.
function(lv_precompile_headers directory)
  if(NOT LV_PCH)
    return()
  endif()
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    list(LENGTH sources count)
    if(count LESS 2 OR target MATCHES "^lvpch_")
      continue()
    endif()
    lv_link_closure(closure ${target})
    if(NOT Qt6::Core IN_LIST closure)
      continue()
    endif()
    if(Qt6::Widgets IN_LIST closure)
      set(kind widgets)
    elseif(Qt6::Gui IN_LIST closure)
      continue() # Qt Gui without Widgets: neither set fits its definitions
    else()
      set(kind core)
    endif()
    if(type STREQUAL "EXECUTABLE" AND GTest::gtest IN_LIST closure AND Qt6::Test IN_LIST closure)
      set(maker lvpch_${kind}_tests)
      target_compile_options(${target} PRIVATE ${LV_PCH_TESTS_OPTIONS})
    elseif(type MATCHES "^(STATIC|OBJECT)_LIBRARY$")
      set(maker lvpch_${kind})
    else()
      continue()
    endif()
    target_precompile_headers(${target} REUSE_FROM ${maker})
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory ${subdirectories})
    lv_precompile_headers(${subdirectory})
  endforeach()
endfunction()
