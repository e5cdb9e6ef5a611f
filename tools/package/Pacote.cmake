# The Debian package (cpack -G DEB, or tools/package-deb): the programs in
# /usr/bin, the desktop entry and its icon, the systemd user timers of the
# unattended exchange runs. Run-time dependencies come from
# the binaries' shared libraries (dpkg-shlibdeps).
install(FILES ${CMAKE_CURRENT_LIST_DIR}/quorvane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/quorvane.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(run receber limpar lembretes)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/quorvane-troca-${run}.service.in ${CMAKE_BINARY_DIR}/systemd/quorvane-troca-${run}.service @ONLY)
  # Where systemd looks for user units a package ships, whatever the library folder.
  install(FILES ${CMAKE_BINARY_DIR}/systemd/quorvane-troca-${run}.service ${CMAKE_CURRENT_LIST_DIR}/quorvane-troca-${run}.timer
          DESTINATION lib/systemd/user)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VENDOR "Quorvane")
set(CPACK_PACKAGE_CONTACT "Suporte Quorvane <suporte@quorvane.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Offers and confirmations of a supermarket buying group")
set(CPACK_PACKAGE_DESCRIPTION
    "Quorvane keeps the central's suppliers, products and offers, distributes the offers to the member stores through an FTP exchange area, takes their confirmations back and lists, prints or e-mails the consolidated order per supplier. Interface in Portuguese (Brazil).")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Qt platform plugin and Qt's own Portuguese texts are loaded at run
# time, so no library names them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n")
set(CPACK_STRIP_FILES ON)
include(CPack)
