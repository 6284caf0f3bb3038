# Classes reached only by name (a component named in a scene or template, a class only scripts use)
# register themselves from their own .cpp. A static library would drop such object files, so every
# program and test binary links the engine and shell libraries whole.
function(slg_link_whole target)
  target_link_options(${target} PRIVATE
    "LINKER:--whole-archive" $<TARGET_FILE:slg_shell> $<TARGET_FILE:slg_platform> "LINKER:--no-whole-archive")
endfunction()
