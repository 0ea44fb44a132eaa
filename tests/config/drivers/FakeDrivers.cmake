# Stand-in OpenGL libraries for the driver-selection tests, built beside the
# test program. The tests copy them into folders of their own under the names
# the module looks for. config_tests links gls_test_drivers, which makes the
# libraries exist before the tests run.
set(GLS_TEST_DRIVER_DIR ${CMAKE_BINARY_DIR}/tests/config/gls-drivers)
set(GLS_FAKE_SOURCE ${CMAKE_SOURCE_DIR}/tests/config/drivers/glsFakeDriver.cpp)

# name: file name and identity; groups: GLS_FAKE_GL, GLS_FAKE_GLX, GLS_FAKE_GLU;
# HIDE: one entry point the library must not export.
function(gls_fake_library name)
  cmake_parse_arguments(FAKE "" "HIDE" "GROUPS" ${ARGN})
  set(target gls_${name})
  string(REPLACE "-" "_" target ${target})
  add_library(${target} SHARED ${GLS_FAKE_SOURCE})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/QvConfig/gls)
  target_compile_definitions(${target} PRIVATE ${FAKE_GROUPS} GLS_FAKE_NAME="${name}")
  target_compile_options(${target} PRIVATE ${QV_WARNINGS})
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${name} SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY ${GLS_TEST_DRIVER_DIR} CXX_VISIBILITY_PRESET hidden)
  if(FAKE_HIDE)
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
    file(WRITE ${script} "{ global: *; local: ${FAKE_HIDE}; };\n")
    target_link_options(${target} PRIVATE -Wl,--version-script=${script})
  endif()
  list(APPEND GLS_FAKE_TARGETS ${target})
  set(GLS_FAKE_TARGETS ${GLS_FAKE_TARGETS} PARENT_SCOPE)
endfunction()

set(GLS_FAKE_TARGETS)
gls_fake_library(fake-gl GROUPS GLS_FAKE_GL GLS_FAKE_GLX)
gls_fake_library(fake-gl-second GROUPS GLS_FAKE_GL GLS_FAKE_GLX)
gls_fake_library(fake-gl-no-viewport GROUPS GLS_FAKE_GL GLS_FAKE_GLX HIDE glViewport)
gls_fake_library(fake-gl-only GROUPS GLS_FAKE_GL)
gls_fake_library(fake-glx GROUPS GLS_FAKE_GLX)
gls_fake_library(fake-glu GROUPS GLS_FAKE_GLU)
gls_fake_library(fake-glu-no-unproject GROUPS GLS_FAKE_GLU HIDE gluUnProject)

add_library(gls_test_drivers STATIC ${CMAKE_SOURCE_DIR}/tests/config/drivers/glsTestDrivers.cpp)
target_compile_definitions(gls_test_drivers PRIVATE GLS_TEST_DRIVER_DIR="${GLS_TEST_DRIVER_DIR}")
target_compile_options(gls_test_drivers PRIVATE ${QV_WARNINGS})
target_include_directories(gls_test_drivers PUBLIC ${CMAKE_SOURCE_DIR}/tests/config/drivers)
add_dependencies(gls_test_drivers ${GLS_FAKE_TARGETS})
