add_library(umbrascope_warnings INTERFACE)
target_compile_options(umbrascope_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
  -Woverloaded-virtual -Wnull-dereference -Wformat=2 -Wimplicit-fallthrough)
if(UMBRASCOPE_WERROR)
  target_compile_options(umbrascope_warnings INTERFACE -Werror)
endif()
