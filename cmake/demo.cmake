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
add_custom_target(demo ALL DEPENDS ${O2VRAX_DEMO_DIR}/TEXTURES.PAL ${O2VRAX_DEMO_DIR}/level1.bsp)
