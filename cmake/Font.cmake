# The display font: fonts-pc's VGA 8x16 outlines, rasterised at build time into a glyph table.
find_file(VGASPRITE_FONT_FILE Px_IBM_VGA8.ttf
  PATHS /usr/share/fonts/pc /usr/share/fonts/truetype/pc /usr/local/share/fonts/pc
  NO_DEFAULT_PATH)
if(NOT VGASPRITE_FONT_FILE OR NOT EXISTS "${VGASPRITE_FONT_FILE}")
  message(FATAL_ERROR
    "The VGA display font Px_IBM_VGA8.ttf was not found (VGASPRITE_FONT_FILE is "
    "'${VGASPRITE_FONT_FILE}'). Install the Debian package fonts-pc "
    "(apt-get install fonts-pc) or set VGASPRITE_FONT_FILE to the file.")
endif()

add_executable(fontgen tools/fontgen.cpp)
target_include_directories(fontgen PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(fontgen PRIVATE Freetype::Freetype)
