# What `cmake --install` puts beside the binary: the help text, the man page, the desktop entry,
# the file type of ".qba" files and the icon, in the places desktops and man look for them.
install(FILES ${PROJECT_SOURCE_DIR}/data/marvol.hlp
        DESTINATION ${CMAKE_INSTALL_DATADIR}/vgasprite)
install(FILES ${PROJECT_SOURCE_DIR}/data/vgasprite.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/data/vgasprite.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/icons/vgasprite.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/data/vgasprite-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME vgasprite.xml)
# A file manager offers vgasprite for ".qba" files once the desktop's caches know of the new
# type and entry; packagers (DESTDIR) run these in their own scripts.
install(CODE "set(vgasprite_datadir \"${CMAKE_INSTALL_DATADIR}\")")
install(CODE [[
  if(NOT DEFINED ENV{DESTDIR} OR "$ENV{DESTDIR}" STREQUAL "")
    find_program(VGASPRITE_UPDATE_MIME update-mime-database)
    find_program(VGASPRITE_UPDATE_DESKTOP update-desktop-database)
    if(VGASPRITE_UPDATE_MIME)
      execute_process(COMMAND ${VGASPRITE_UPDATE_MIME} "${CMAKE_INSTALL_PREFIX}/${vgasprite_datadir}/mime"
                      OUTPUT_QUIET ERROR_QUIET)
    endif()
    if(VGASPRITE_UPDATE_DESKTOP)
      execute_process(
        COMMAND ${VGASPRITE_UPDATE_DESKTOP} "${CMAKE_INSTALL_PREFIX}/${vgasprite_datadir}/applications"
        OUTPUT_QUIET ERROR_QUIET)
    endif()
  endif()
]])
