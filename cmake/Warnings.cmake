# slg_warnings: the warning set every target of ours compiles with (GCC and Clang).
add_library(slg_warnings INTERFACE)
target_compile_options(slg_warnings INTERFACE -Wall -Wextra -Wno-missing-field-initializers)
if(SLG_WERROR)
  target_compile_options(slg_warnings INTERFACE -Werror)
endif()
