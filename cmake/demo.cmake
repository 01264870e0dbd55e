# Writes the generated asset set into O2VRAX_DEMO_DIR and builds the demo level there from its
# map. The generator also removes a PALTBL.DAT left there, so the programs compute the light
# table of the new palette.
set(O2VRAX_DEMO_MAP ${PROJECT_SOURCE_DIR}/data/demo.map)
set(O2VRAX_DEMO_IMAGES ${O2VRAX_DEMO_DIR}/GUN.BMP)
foreach(slot RANGE 9)
  list(APPEND O2VRAX_DEMO_IMAGES ${O2VRAX_DEMO_DIR}/WALL0${slot}.BMP ${O2VRAX_DEMO_DIR}/FLOOR0${slot}.BMP)
endforeach()
add_custom_command(
  OUTPUT ${O2VRAX_DEMO_DIR}/TEXTURES.PAL
  BYPRODUCTS ${O2VRAX_DEMO_IMAGES}
  COMMAND o2vrax-assets ${O2VRAX_DEMO_DIR}
  DEPENDS o2vrax-assets
  COMMENT "Writing the demo assets into ${O2VRAX_DEMO_DIR}")
add_custom_command(
  OUTPUT ${O2VRAX_DEMO_DIR}/level1.bsp
  COMMAND o2vrax-build ${O2VRAX_DEMO_MAP} -o ${O2VRAX_DEMO_DIR}/level1.bsp
  DEPENDS o2vrax-build ${O2VRAX_DEMO_MAP}
  COMMENT "Building the demo level ${O2VRAX_DEMO_DIR}/level1.bsp from data/demo.map")

# The light table, computed once here so that an installed demo never needs to write one, and
# the first frame, which is the screenshot of the metadata and the source of the icons.
set(O2VRAX_SHARE_BUILD_DIR ${CMAKE_BINARY_DIR}/share)
set(O2VRAX_SCREENSHOT ${O2VRAX_SHARE_BUILD_DIR}/o2vrax/screenshots/demo.png)
add_custom_command(
  OUTPUT ${O2VRAX_DEMO_DIR}/PALTBL.DAT ${O2VRAX_SCREENSHOT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${O2VRAX_SHARE_BUILD_DIR}/o2vrax/screenshots
  COMMAND ${CMAKE_COMMAND} -E rm -f PALTBL.DAT
  COMMAND o2vrax-render --png ${O2VRAX_SCREENSHOT}
  WORKING_DIRECTORY ${O2VRAX_DEMO_DIR}
  DEPENDS o2vrax-render ${O2VRAX_DEMO_DIR}/TEXTURES.PAL ${O2VRAX_DEMO_DIR}/level1.bsp
  COMMENT "Rendering the demo's first frame and its light table")

# The icons, drawn at each size.
set(O2VRAX_ICON_SIZES 16 32 48 128 256)
set(O2VRAX_ICONS)
foreach(size ${O2VRAX_ICON_SIZES})
  set(icon ${O2VRAX_SHARE_BUILD_DIR}/icons/hicolor/${size}x${size}/apps/o2vrax.png)
  add_custom_command(
    OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${O2VRAX_SHARE_BUILD_DIR}/icons/hicolor/${size}x${size}/apps
    COMMAND o2vrax-make-icon ${size} ${icon}
    DEPENDS o2vrax-make-icon
    COMMENT "Making the ${size} pixel icon")
  list(APPEND O2VRAX_ICONS ${icon})
endforeach()

add_custom_target(demo ALL DEPENDS ${O2VRAX_DEMO_DIR}/TEXTURES.PAL ${O2VRAX_DEMO_DIR}/level1.bsp
                                   ${O2VRAX_DEMO_DIR}/PALTBL.DAT ${O2VRAX_SCREENSHOT} ${O2VRAX_ICONS})
