# What `cmake --install` puts beside the binary: the help texts (classic mode's, and comfort
# mode's in English and German), the man page, the desktop entry, the file type of ".qba" files,
# the icon and the software centres' description (AppStream), in the places desktops, man and
# software centres look for them.
install(FILES ${PROJECT_SOURCE_DIR}/data/marvol.hlp ${PROJECT_SOURCE_DIR}/data/comfort-en.hlp
              ${PROJECT_SOURCE_DIR}/data/comfort-de.hlp
        DESTINATION ${CMAKE_INSTALL_DATADIR}/vgasprite)
install(FILES ${PROJECT_SOURCE_DIR}/data/vgasprite.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/data/vgasprite.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/icons/vgasprite.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/data/vgasprite-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME vgasprite.xml)
install(FILES ${PROJECT_SOURCE_DIR}/data/io.github.vgasprite.vgasprite.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Desktops that take no SVG icon (and menus that look for a size first) get PNGs, made from the
# SVG at build time by rsvg-convert (librsvg2-bin); without it only the SVG is installed.
find_program(VGASPRITE_RSVG_CONVERT rsvg-convert)
if(VGASPRITE_RSVG_CONVERT)
  set(png_icons_default ON)
else()
  set(png_icons_default OFF)
endif()
option(VGASPRITE_PNG_ICONS "Make and install the PNG icons (needs rsvg-convert)" ${png_icons_default})
if(VGASPRITE_PNG_ICONS)
  if(NOT VGASPRITE_RSVG_CONVERT)
    message(FATAL_ERROR "VGASPRITE_PNG_ICONS needs rsvg-convert: apt-get install librsvg2-bin")
  endif()
  set(icon_svg ${PROJECT_SOURCE_DIR}/data/icons/vgasprite.svg)
  set(icon_pngs "")
  foreach(size 16 32 48 64 128 256)
    set(png ${PROJECT_BINARY_DIR}/icons/${size}x${size}/vgasprite.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/icons/${size}x${size}
      COMMAND ${VGASPRITE_RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${icon_svg}
      DEPENDS ${icon_svg}
      COMMENT "Icon at ${size} x ${size}")
    list(APPEND icon_pngs ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(vgasprite_icons ALL DEPENDS ${icon_pngs})
endif()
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
