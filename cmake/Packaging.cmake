# The Debian package: what `cmake --install` puts in place (executable, desktop entry, icon,
# AppStream metainfo), built with `cpack -G DEB` in the build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR Velmora)
set(CPACK_PACKAGE_CONTACT "Velmora <feedback@velmora.app>")
set(CPACK_PACKAGE_HOMEPAGE_URL https://velmora.app)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "gather windows of any application into tab groups")
set(CPACK_PACKAGE_DESCRIPTION "Velmora groups windows of any applications into tabs on X11 desktops: the \
members of a group share one frame, and a tab strip floats above the group's visible window.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its plugins at run time, where dpkg-shlibdeps cannot see them. On Debian 12 the xcb
# platform plugin comes with libqt6gui6 and the OpenSSL backend of update checks with
# libqt6network6, both found through the libraries; the SVG icon engine of Velmora's icons is in
# libqt6svg6, which no library links (qt6-qpa-plugins holds only VNC there).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6 (>= 6.4)")
# Mail, release pages and folders open through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
