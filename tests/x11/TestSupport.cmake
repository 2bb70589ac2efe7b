# The real-X fixture (private Xvfb with openbox or xfwm4, test client, a small real-time scheduler), shared
# by the X11 tests and benchmarks; included from both, defined once.
include_guard(GLOBAL)
pkg_check_modules(XCB_TEST_SUPPORT REQUIRED IMPORTED_TARGET GLOBAL xcb)

add_executable(velmora-test-client ${CMAKE_CURRENT_LIST_DIR}/TestClient.cpp)
target_link_libraries(velmora-test-client PRIVATE PkgConfig::XCB_TEST_SUPPORT)

add_library(VelmoraX11TestSupport STATIC
  ${CMAKE_CURRENT_LIST_DIR}/LoopScheduler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TestClientProcess.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TestDesktop.cpp)
target_include_directories(VelmoraX11TestSupport PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(VelmoraX11TestSupport PUBLIC CorvanePlatform PRIVATE PkgConfig::XCB_TEST_SUPPORT)
target_compile_definitions(VelmoraX11TestSupport PRIVATE
  VELMORA_OPENBOX_RC="${PROJECT_SOURCE_DIR}/scripts/openbox-rc.xml"
  VELMORA_XFWM4_SHORTCUTS="${CMAKE_CURRENT_LIST_DIR}/xfwm4-shortcuts.xml"
  VELMORA_TEST_CLIENT="$<TARGET_FILE:velmora-test-client>")
add_dependencies(VelmoraX11TestSupport velmora-test-client)
