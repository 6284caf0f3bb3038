# slg_warnings: the warning set every target of ours compiles with (GCC and Clang).
add_library(slg_warnings INTERFACE)
target_compile_options(slg_warnings INTERFACE -Wall -Wextra -Wno-missing-field-initializers)
# GCC 12 reports overlapping copies inside libstdc++'s own std::string concatenation once it inlines
# deeply (-O3, a plain Release build): a known false positive of that version, not of our code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(slg_warnings INTERFACE -Wno-restrict)
endif()
if(SLG_WERROR)
  target_compile_options(slg_warnings INTERFACE -Werror)
endif()
