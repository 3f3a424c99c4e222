# The display font: fonts-pc's VGA 8x16 outlines, rasterised at build time into a glyph table.
find_file(VGASPRITE_FONT_FILE Px_IBM_VGA8.ttf
  PATHS /usr/share/fonts/pc /usr/share/fonts/truetype/pc /usr/local/share/fonts/pc
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT VGASPRITE_FONT_FILE OR NOT EXISTS "${VGASPRITE_FONT_FILE}")
  message(FATAL_ERROR
    "The VGA display font Px_IBM_VGA8.ttf was not found (VGASPRITE_FONT_FILE is "
    "'${VGASPRITE_FONT_FILE}'). Install the Debian package fonts-pc "
    "(apt-get install fonts-pc) or set VGASPRITE_FONT_FILE to the file.")
endif()

# The tool that writes the glyph table, and what its command waits for. A compiler that makes no
# programs for this machine (the page's) gets the tool from a native build of tools/ beside it.
if(EMSCRIPTEN)
  include(ExternalProject)
  set(native_tools ${PROJECT_BINARY_DIR}/native-tools)
  ExternalProject_Add(native_fontgen
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/tools
    BINARY_DIR ${native_tools}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=c++ -UCMAKE_TOOLCHAIN_FILE
    CMAKE_CACHE_ARGS -DCMAKE_TOOLCHAIN_FILE:FILEPATH=
    BUILD_BYPRODUCTS ${native_tools}/fontgen
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)
  set(VGASPRITE_FONTGEN ${native_tools}/fontgen)
  set(VGASPRITE_FONTGEN_DEPENDS native_fontgen)
else()
  add_subdirectory(${PROJECT_SOURCE_DIR}/tools ${PROJECT_BINARY_DIR}/tools)
  set(VGASPRITE_FONTGEN fontgen)
  set(VGASPRITE_FONTGEN_DEPENDS fontgen)
endif()
