# The install layout (GNU install directories; any prefix, DESTDIR works):
#   LIRA_INSTALL_HELPERDIR   lirabox, lirapatch, lira-demo; the web-process extension in cef3/
#   LIRA_INSTALL_DATADIR     Language/HtmlCode.txt, demo-mails/
#   bin/                     html-to-text
#   lib/, include/lira/      the client library (static), its pkg-config and CMake package files;
#                            liblira-preview.so.0 (C API, GTK widget), girepository-1.0/
#   share/gir-1.0/           Lira-1.0.gir
# Component "programs" becomes the lira package, "preview" liblira-preview0, "dev" lira-dev.
include(CMakePackageConfigHelpers)

install(TARGETS lirabox lirapatch lira-demo
  RUNTIME DESTINATION ${LIRA_INSTALL_HELPERDIR} COMPONENT programs)
install(TARGETS lira-web-extension
  LIBRARY DESTINATION ${LIRA_INSTALL_HELPERDIR}/cef3 COMPONENT programs)
install(TARGETS html-to-text RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)
install(FILES data/Language/HtmlCode.txt
  DESTINATION ${LIRA_INSTALL_DATADIR}/Language COMPONENT programs)
install(DIRECTORY data/demo-mails DESTINATION ${LIRA_INSTALL_DATADIR} COMPONENT programs)
install(FILES docs/man/lirapatch.1 docs/man/html-to-text.1
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT programs)

# The client library: lira_client and the libraries it builds on, with the headers they include.
set(client_libraries lira_client lira_parentlink lira_wire lira_platform lira_platform_files
  lira_textutil)
foreach(library IN LISTS client_libraries)
  string(REPLACE "lira_" "" export_name ${library})
  set_target_properties(${library} PROPERTIES EXPORT_NAME ${export_name})
endforeach()
install(TARGETS ${client_libraries} EXPORT LiraClientTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/lira)
foreach(folder client parentlink platform textutil)
  install(DIRECTORY src/${folder} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/lira COMPONENT dev
    FILES_MATCHING PATTERN "*.h" PATTERN "demo" EXCLUDE)
endforeach()

set(cmake_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/LiraClient)
install(EXPORT LiraClientTargets NAMESPACE Lira:: DESTINATION ${cmake_package_dir}
  COMPONENT dev)
configure_package_config_file(cmake/LiraClientConfig.cmake.in
  ${CMAKE_BINARY_DIR}/LiraClientConfig.cmake
  INSTALL_DESTINATION ${cmake_package_dir}
  PATH_VARS LIRA_INSTALL_HELPERDIR)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/LiraClientConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/LiraClientConfig.cmake
  ${CMAKE_BINARY_DIR}/LiraClientConfigVersion.cmake
  DESTINATION ${cmake_package_dir} COMPONENT dev)

# The pkg-config modules the client libraries are built on; a client links them too.
set(LIRA_CLIENT_PKG_MODULES gtk+-3.0 x11 glib-2.0 gio-2.0 gio-unix-2.0 pugixml)
string(JOIN " " client_requires ${LIRA_CLIENT_PKG_MODULES})

# The pkg-config file finds the prefix from its own place, so it too works under any prefix.
file(RELATIVE_PATH pc_to_prefix ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" pc_to_prefix "${pc_to_prefix}")
configure_file(cmake/lira-client.pc.in ${CMAKE_BINARY_DIR}/lira-client.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/lira-client.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)

# liblira-preview.so.0 with its typelib (component "preview", the liblira-preview0 package);
# its headers, introspection data and pkg-config file join the dev component.
install(TARGETS lira-preview
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT preview NAMELINK_COMPONENT dev)
install(FILES ${LIRA_PREVIEW_TYPELIB}
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/girepository-1.0 COMPONENT preview)
install(FILES src/client/hosting/lira/preview.h src/client/hosting/lira/preview-widget.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/lira COMPONENT dev)
install(FILES ${LIRA_PREVIEW_GIR} DESTINATION ${CMAKE_INSTALL_DATADIR}/gir-1.0 COMPONENT dev)
configure_file(cmake/lira-preview.pc.in ${CMAKE_BINARY_DIR}/lira-preview.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/lira-preview.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)
