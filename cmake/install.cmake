# What `cmake --install` puts into a prefix, and the Debian package made from the same rules.
include(GNUInstallDirs)

set(O2VRAX_APPSTREAM_ID "org.o2vrax.O2VRAX" CACHE STRING
    "The AppStream component id, in reverse-DNS form")
set(O2VRAX_SCREENSHOT_URL "" CACHE STRING
    "Where the published screenshot (build/<preset>/share/o2vrax/screenshots/demo.png) is found; none: no screenshot in the metadata")
set(O2VRAX_MAINTAINER "O2VRAX developers <o2vrax@o2vrax.invalid>" CACHE STRING
    "The package maintainer and the changelog signature, NAME <ADDRESS>; set it to the real address when publishing")
set(O2VRAX_SHARE_SOURCE_DIR ${PROJECT_SOURCE_DIR}/data/share)

# The programs; the viewer only where it is built.
foreach(program o2vrax o2vrax-render o2vrax-build o2vrax-assets o2vrax-import)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# The demo with its light table, so that it never needs to be written to.
install(FILES ${O2VRAX_DEMO_DIR}/level1.bsp ${O2VRAX_DEMO_DIR}/TEXTURES.PAL ${O2VRAX_DEMO_DIR}/PALTBL.DAT
              ${O2VRAX_DEMO_IMAGES}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/o2vrax/demo)

# The desktop: launcher, metadata, icons.
install(FILES ${O2VRAX_SHARE_SOURCE_DIR}/o2vrax.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
set(O2VRAX_SCREENSHOTS_XML "")
if(O2VRAX_SCREENSHOT_URL)
  string(CONCAT O2VRAX_SCREENSHOTS_XML "  <screenshots>\n    <screenshot type=\"default\">\n"
         "      <caption>The demo level, rendered by o2vrax-render</caption>\n"
         "      <image type=\"source\" width=\"640\" height=\"400\">${O2VRAX_SCREENSHOT_URL}</image>\n"
         "    </screenshot>\n  </screenshots>\n")
endif()
configure_file(${O2VRAX_SHARE_SOURCE_DIR}/o2vrax.metainfo.xml.in ${O2VRAX_SHARE_BUILD_DIR}/o2vrax.metainfo.xml @ONLY)
install(FILES ${O2VRAX_SHARE_BUILD_DIR}/o2vrax.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${O2VRAX_ICON_SIZES})
  install(FILES ${O2VRAX_SHARE_BUILD_DIR}/icons/hicolor/${size}x${size}/apps/o2vrax.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# Man pages, compressed as Debian wants them; man reads them either way. gzip -n keeps the
# bytes the same from build to build.
set(O2VRAX_MAN_PAGES o2vrax.6 o2vrax-render.1 o2vrax-build.1 o2vrax-assets.1 o2vrax-import.1)
set(O2VRAX_MAN_FILES)
foreach(page ${O2VRAX_MAN_PAGES})
  string(REGEX REPLACE ".*\\." "" section ${page})
  set(text ${O2VRAX_SHARE_BUILD_DIR}/man/${page})
  configure_file(${O2VRAX_SHARE_SOURCE_DIR}/man/${page}.in ${text} @ONLY)
  add_custom_command(OUTPUT ${text}.gz COMMAND gzip -9n -f -k ${text} DEPENDS ${text}
                     COMMENT "Compressing the man page ${page}")
  list(APPEND O2VRAX_MAN_FILES ${text}.gz)
  install(FILES ${text}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${O2VRAX_MAN_FILES})

# The package's own documents.
set(O2VRAX_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/o2vrax)
configure_file(${O2VRAX_SHARE_SOURCE_DIR}/changelog.in ${O2VRAX_SHARE_BUILD_DIR}/changelog @ONLY)
add_custom_command(OUTPUT ${O2VRAX_SHARE_BUILD_DIR}/changelog.gz
                   COMMAND gzip -9n -f -k ${O2VRAX_SHARE_BUILD_DIR}/changelog
                   DEPENDS ${O2VRAX_SHARE_BUILD_DIR}/changelog)
add_custom_target(changelog ALL DEPENDS ${O2VRAX_SHARE_BUILD_DIR}/changelog.gz)
install(FILES ${O2VRAX_SHARE_SOURCE_DIR}/copyright ${O2VRAX_SHARE_BUILD_DIR}/changelog.gz
        DESTINATION ${O2VRAX_DOC_DIR})

# cpack -G DEB in the build directory, or scripts/package.sh.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME o2vrax)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "first-person viewer of 3D levels with a software renderer")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${O2VRAX_MAINTAINER}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Python module needs NumPy when imported, and its o2vrax.dask part Dask's distributed.
if(O2VRAX_WITH_PYTHON)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "python3 (>= 3.11), python3 (<< 3.12), python3-numpy")
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "python3-distributed")
endif()
# CPack puts the summary first and indents every line; an empty line becomes " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "O2VRAX lets one person walk through a 3D level in a first-person view. A
software renderer walks the level's partition tree front to back, draws
textured walls as columns and perspective floors and ceilings as spans,
shades by distance through a light table, and shows a palettised picture in
a window driven by the mouse.

The package holds the viewer with a demo level, a headless renderer that
writes PNG frames and benchmarks, a level builder that turns maps of rooms
into level files, an importer that makes the maps of WAD files into level
directories, a generator of original textures, and the Python module o2vrax
that renders views, depth and labels into NumPy arrays, on threads or on a
Dask cluster.")
include(CPack)
