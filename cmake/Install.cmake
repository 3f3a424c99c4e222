# What `cmake --install` puts beside the binary: the help text, the man page, the desktop entry
# and the icon, in the places desktops and man look for them.
install(FILES ${PROJECT_SOURCE_DIR}/data/marvol.hlp
        DESTINATION ${CMAKE_INSTALL_DATADIR}/vgasprite)
install(FILES ${PROJECT_SOURCE_DIR}/data/vgasprite.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/data/vgasprite.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/icons/vgasprite.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
