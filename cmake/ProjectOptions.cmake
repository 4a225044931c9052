# Warnings and sanitizers as interface targets that every real target links.
add_library(tolvenkix_warnings INTERFACE)
target_compile_options(tolvenkix_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion)

add_library(tolvenkix_sanitizers INTERFACE)
if(TOLVENKIX_SANITIZE)
  target_compile_options(tolvenkix_sanitizers INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(tolvenkix_sanitizers INTERFACE -fsanitize=address,undefined)
endif()
