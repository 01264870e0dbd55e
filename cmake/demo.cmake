# Writes the generated asset set and the demo level into O2VRAX_DEMO_DIR. The generator also
# removes a PALTBL.DAT left there, so the programs compute the light table of the new palette.
set(O2VRAX_DEMO_LEVEL ${PROJECT_SOURCE_DIR}/data/level1.bsp)
set(O2VRAX_DEMO_IMAGES ${O2VRAX_DEMO_DIR}/GUN.BMP)
foreach(slot RANGE 9)
  list(APPEND O2VRAX_DEMO_IMAGES ${O2VRAX_DEMO_DIR}/WALL0${slot}.BMP ${O2VRAX_DEMO_DIR}/FLOOR0${slot}.BMP)
endforeach()
add_custom_command(
  OUTPUT ${O2VRAX_DEMO_DIR}/TEXTURES.PAL ${O2VRAX_DEMO_DIR}/level1.bsp
  BYPRODUCTS ${O2VRAX_DEMO_IMAGES}
  COMMAND o2vrax-assets ${O2VRAX_DEMO_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${O2VRAX_DEMO_LEVEL} ${O2VRAX_DEMO_DIR}/level1.bsp
  DEPENDS o2vrax-assets ${O2VRAX_DEMO_LEVEL}
  COMMENT "Writing the demo assets and level into ${O2VRAX_DEMO_DIR}")
add_custom_target(demo ALL DEPENDS ${O2VRAX_DEMO_DIR}/TEXTURES.PAL ${O2VRAX_DEMO_DIR}/level1.bsp)
