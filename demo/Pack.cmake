# Packs demo/content with the freshly built slg-pack: the player's packaged resources and the resource
# server's tree, for each of the three platforms (desktop in demo/packaged, Android and iOS in
# demo/packaged-android and demo/packaged-ios; the server tree holds one folder per platform). The server offers a newer version than the packaged
# one: demo/served is laid over a copy of demo/content (its version.txt and changed files win) before
# packing for the server, so a first run hot-updates. Re-runs whenever a content file or slg-pack changes.
# The files kept unpacked in demo/packaged (the packaged scenes) are copied beside the bundles, so the
# packaged output is a complete packaged-resources folder.
file(GLOB_RECURSE SLG_DEMO_CONTENT CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/content/*)
file(GLOB_RECURSE SLG_DEMO_UNPACKED CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/packaged/*)
file(GLOB_RECURSE SLG_DEMO_SERVED CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/served/*)
set(SLG_DEMO_SERVED_CONTENT ${CMAKE_BINARY_DIR}/demo/served-content)
set(SLG_DEMO_PACKAGED ${CMAKE_BINARY_DIR}/demo/packaged)
set(SLG_DEMO_PACKAGED_ANDROID ${CMAKE_BINARY_DIR}/demo/packaged-android)
set(SLG_DEMO_PACKAGED_IOS ${CMAKE_BINARY_DIR}/demo/packaged-ios)
set(SLG_DEMO_SERVER ${CMAKE_BINARY_DIR}/demo/server)
set(SLG_DEMO_PACK_STAMP ${CMAKE_BINARY_DIR}/demo/pack.stamp)

# The packaged resources also carry the scripts as bundle "script_luac": the Lua loader takes bundle
# "script" only from a download, so without it a first start with no update offered could not start
# the game. The scripts go in as Lua source: precompiled chunks would tie the packaged bundle to one Lua
# build's bytecode format, and the Lua VM does not check binary chunks, so the loader is better fed text.
set(SLG_DEMO_PACKAGED_CONTENT ${CMAKE_BINARY_DIR}/demo/packaged-content)

add_custom_command(
  OUTPUT ${SLG_DEMO_PACK_STAMP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${SLG_DEMO_PACKAGED_CONTENT}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_CURRENT_SOURCE_DIR}/content ${SLG_DEMO_PACKAGED_CONTENT}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_CURRENT_SOURCE_DIR}/content/script
          ${SLG_DEMO_PACKAGED_CONTENT}/script_luac
  COMMAND $<TARGET_FILE:slg-pack> --content ${SLG_DEMO_PACKAGED_CONTENT} --out ${SLG_DEMO_PACKAGED}
          --platform desktop --layout packaged
  COMMAND $<TARGET_FILE:slg-pack> --content ${SLG_DEMO_PACKAGED_CONTENT} --out ${SLG_DEMO_PACKAGED_ANDROID}
          --platform android --layout packaged
  COMMAND $<TARGET_FILE:slg-pack> --content ${SLG_DEMO_PACKAGED_CONTENT} --out ${SLG_DEMO_PACKAGED_IOS}
          --platform ios --layout packaged
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${SLG_DEMO_SERVED_CONTENT} ${SLG_DEMO_SERVER}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_CURRENT_SOURCE_DIR}/content ${SLG_DEMO_SERVED_CONTENT}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_CURRENT_SOURCE_DIR}/served ${SLG_DEMO_SERVED_CONTENT}
  COMMAND $<TARGET_FILE:slg-pack> --content ${SLG_DEMO_SERVED_CONTENT} --out ${SLG_DEMO_SERVER}
          --platform desktop --layout server
  COMMAND $<TARGET_FILE:slg-pack> --content ${SLG_DEMO_SERVED_CONTENT} --out ${SLG_DEMO_SERVER}
          --platform android --layout server
  COMMAND $<TARGET_FILE:slg-pack> --content ${SLG_DEMO_SERVED_CONTENT} --out ${SLG_DEMO_SERVER}
          --platform ios --layout server
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_CURRENT_SOURCE_DIR}/packaged ${SLG_DEMO_PACKAGED}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_CURRENT_SOURCE_DIR}/packaged ${SLG_DEMO_PACKAGED_ANDROID}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_CURRENT_SOURCE_DIR}/packaged ${SLG_DEMO_PACKAGED_IOS}
  COMMAND ${CMAKE_COMMAND} -E touch ${SLG_DEMO_PACK_STAMP}
  DEPENDS slg-pack ${SLG_DEMO_CONTENT} ${SLG_DEMO_UNPACKED} ${SLG_DEMO_SERVED}
  COMMENT "Packing the demo content into bundles"
  VERBATIM)
add_custom_target(slg_demo_bundles ALL DEPENDS ${SLG_DEMO_PACK_STAMP})
