# Debian packages from the install rules: `cpack -G DEB` in the build folder makes
#   lira      the programs and their data (component "programs"), Depends from dpkg-shlibdeps
#   lira-dev  the client library, headers, pkg-config and CMake files (component "dev")
set(CPACK_PACKAGE_NAME lira)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Zelq")
set(CPACK_PACKAGE_CONTACT "Lira developers <lira@zelq.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL programs dev)
set(CPACK_DEB_COMPONENT_INSTALL ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${LIRA_VENDOR_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME lira)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION mail)
set(CPACK_COMPONENT_PROGRAMS_DESCRIPTION
    "HTML preview and upgrader for a desktop mail client
 lirabox shows a mail's HTML in an embedded WebKitGTK view inside the mail
 client's own X11 window; lirapatch replaces the client's files with an update
 and starts it again. Also html-to-text, which prints the plain text of an
 HTML file, and lira-demo, a small mail client that embeds the preview.")

# Static libraries hold no shared objects for dpkg-shlibdeps to read: the -dev package names
# what building against them needs.
set(CPACK_DEBIAN_DEV_PACKAGE_NAME lira-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS
    "lira (= ${PROJECT_VERSION}-1), libgtk-3-dev, libx11-dev, libglib2.0-dev, libpugixml-dev")
set(CPACK_COMPONENT_DEV_DESCRIPTION
    "client library for hosting the lirabox HTML preview
 A static C++20 library with headers, a pkg-config file (lira-client) and a
 CMake package (LiraClient) for mail clients that start lirabox, send it mails
 through shared memory and receive its reports as X11 window messages.")
include(CPack)
