# Debian packages from the install rules: `cpack -G DEB` in the build folder makes
#   lira      the programs and their data (component "programs"), Depends from dpkg-shlibdeps
#   lira-dev  the client library, headers, pkg-config and CMake files (component "dev")
#   liblira-preview0  the shared library of the C API and the GTK widget, with its typelib
set(CPACK_PACKAGE_NAME lira)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Zelq")
set(CPACK_PACKAGE_CONTACT "Lira developers <lira@zelq.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL programs dev preview)
set(CPACK_DEB_COMPONENT_INSTALL ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${LIRA_VENDOR_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME lira)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION mail)
# The first line of a description is the package's summary, the others its text.
set(CPACK_COMPONENT_PROGRAMS_DESCRIPTION "HTML preview and upgrader for a desktop mail client
lirabox shows a mail's HTML in an embedded WebKitGTK view inside the mail client's own X11
window; lirapatch replaces the client's files with an update and starts it again. Also
html-to-text, which prints the plain text of an HTML file, and lira-demo, a small mail client
that embeds the preview.")

# Static libraries hold no shared objects for dpkg-shlibdeps to read. A client built on them needs
# the packages that hold the pkg-config modules they were built with: ask dpkg which those are.
function(lira_packages_of_pkg_modules out)
  set(packages)
  foreach(module IN LISTS ARGN)
    execute_process(COMMAND ${PKG_CONFIG_EXECUTABLE} --path ${module}
      OUTPUT_VARIABLE pc_file OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    execute_process(COMMAND dpkg-query -S ${pc_file}
      OUTPUT_VARIABLE owner RESULT_VARIABLE status ERROR_QUIET)
    if(NOT status EQUAL 0)
      message(STATUS "No Debian package holds the pkg-config module ${module}; lira-dev omits it")
      continue()
    endif()
    string(REGEX REPLACE "[:,].*" "" owner "${owner}")
    list(APPEND packages ${owner})
  endforeach()
  list(REMOVE_DUPLICATES packages)
  set(${out} ${packages} PARENT_SCOPE)
endfunction()
lira_packages_of_pkg_modules(dev_packages ${LIRA_CLIENT_PKG_MODULES})
set(lira_exact_version "${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}")
list(PREPEND dev_packages "lira (= ${lira_exact_version})"
  "liblira-preview0 (= ${lira_exact_version})" "libgirepository1.0-dev")
string(JOIN ", " CPACK_DEBIAN_DEV_PACKAGE_DEPENDS ${dev_packages})
set(CPACK_DEBIAN_DEV_PACKAGE_NAME lira-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEV_DESCRIPTION "client library for hosting the lirabox HTML preview
A static C++20 library with headers, a pkg-config file (lira-client) and a CMake package
(LiraClient) for mail clients that start lirabox, send it mails through shared memory and
receive its reports as X11 window messages.")

# The library starts the lirabox of the lira package; dpkg-shlibdeps adds what it links.
set(CPACK_DEBIAN_PREVIEW_PACKAGE_NAME liblira-preview0)
set(CPACK_DEBIAN_PREVIEW_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PREVIEW_PACKAGE_DEPENDS "lira (= ${lira_exact_version})")
set(CPACK_COMPONENT_PREVIEW_DESCRIPTION "host the lirabox HTML preview from C, GTK or Qt
liblira-preview.so.0 offers a C API (lira/preview.h) and a GTK 3 widget, LiraPreview, that
place the lirabox preview into a mail client's X11 window; its typelib (Lira-1.0) serves
Python, JavaScript and Vala through GObject introspection.")
include(CPack)
