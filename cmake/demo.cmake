# Writes the generated asset set and the demo level into O2VRAX_DEMO_DIR.
set(O2VRAX_DEMO_LEVEL ${PROJECT_SOURCE_DIR}/data/level1.bsp)
add_custom_command(
  OUTPUT ${O2VRAX_DEMO_DIR}/TEXTURES.PAL ${O2VRAX_DEMO_DIR}/level1.bsp
  COMMAND o2vrax-assets ${O2VRAX_DEMO_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${O2VRAX_DEMO_LEVEL} ${O2VRAX_DEMO_DIR}/level1.bsp
  DEPENDS o2vrax-assets ${O2VRAX_DEMO_LEVEL}
  COMMENT "Writing the demo assets and level into ${O2VRAX_DEMO_DIR}")
add_custom_target(demo ALL DEPENDS ${O2VRAX_DEMO_DIR}/TEXTURES.PAL ${O2VRAX_DEMO_DIR}/level1.bsp)
