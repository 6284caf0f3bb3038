# The world map's kingdom content: tools/csvmap/generate.py writes the "csvmap" tables and the "pf" tree
# templates of kingdom 1 (deterministic), and slg-pack packs them. Tests and benchmarks read
# build/worldmap/content (the unpacked tables) and build/worldmap/packaged (the bundles).
find_package(Python3 COMPONENTS Interpreter REQUIRED)
set(SLG_WORLDMAP_CONTENT ${CMAKE_BINARY_DIR}/worldmap/content)
set(SLG_WORLDMAP_PACKAGED ${CMAKE_BINARY_DIR}/worldmap/packaged)
set(SLG_WORLDMAP_STAMP ${CMAKE_BINARY_DIR}/worldmap/pack.stamp)
set(SLG_WORLDMAP_GENERATOR ${PROJECT_SOURCE_DIR}/tools/csvmap/generate.py)
add_custom_command(
  OUTPUT ${SLG_WORLDMAP_STAMP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${SLG_WORLDMAP_CONTENT} ${SLG_WORLDMAP_PACKAGED}
  COMMAND ${Python3_EXECUTABLE} ${SLG_WORLDMAP_GENERATOR} --out ${SLG_WORLDMAP_CONTENT} --kingdom 1
  COMMAND $<TARGET_FILE:slg-pack> --content ${SLG_WORLDMAP_CONTENT} --out ${SLG_WORLDMAP_PACKAGED}
          --platform desktop --layout packaged
  COMMAND ${CMAKE_COMMAND} -E touch ${SLG_WORLDMAP_STAMP}
  DEPENDS slg-pack ${SLG_WORLDMAP_GENERATOR}
  COMMENT "Generating and packing the world map's kingdom content"
  VERBATIM)
add_custom_target(slg_worldmap_content ALL DEPENDS ${SLG_WORLDMAP_STAMP})
