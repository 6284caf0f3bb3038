# Packs demo/content with the freshly built slg-pack: the player's packaged resources and the resource
# server's tree (both for the desktop platform). Re-runs whenever a content file or slg-pack changes.
# The files kept unpacked in demo/packaged (the packaged scenes) are copied beside the bundles, so the
# packaged output is a complete packaged-resources folder.
file(GLOB_RECURSE SLG_DEMO_CONTENT CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/content/*)
file(GLOB_RECURSE SLG_DEMO_UNPACKED CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/packaged/*)
set(SLG_DEMO_PACKAGED ${CMAKE_BINARY_DIR}/demo/packaged)
set(SLG_DEMO_SERVER ${CMAKE_BINARY_DIR}/demo/server)
set(SLG_DEMO_PACK_STAMP ${CMAKE_BINARY_DIR}/demo/pack.stamp)

add_custom_command(
  OUTPUT ${SLG_DEMO_PACK_STAMP}
  COMMAND $<TARGET_FILE:slg-pack> --content ${CMAKE_CURRENT_SOURCE_DIR}/content --out ${SLG_DEMO_PACKAGED}
          --platform desktop --layout packaged
  COMMAND $<TARGET_FILE:slg-pack> --content ${CMAKE_CURRENT_SOURCE_DIR}/content --out ${SLG_DEMO_SERVER}
          --platform desktop --layout server
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_CURRENT_SOURCE_DIR}/packaged ${SLG_DEMO_PACKAGED}
  COMMAND ${CMAKE_COMMAND} -E touch ${SLG_DEMO_PACK_STAMP}
  DEPENDS slg-pack ${SLG_DEMO_CONTENT} ${SLG_DEMO_UNPACKED}
  COMMENT "Packing the demo content into bundles"
  VERBATIM)
add_custom_target(slg_demo_bundles ALL DEPENDS ${SLG_DEMO_PACK_STAMP})
