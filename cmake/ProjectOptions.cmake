# Warnings and sanitizers as interface targets that every real target links.
add_library(tolvenkix_warnings INTERFACE)
target_compile_options(tolvenkix_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
  -Wold-style-cast -Wdouble-promotion -Wnull-dereference
  # GCC's own; clang builds the fuzz tree and knows neither.
  $<$<CXX_COMPILER_ID:GNU>:-Wuseless-cast -Wlogical-op>)

add_library(tolvenkix_sanitizers INTERFACE)
if(TOLVENKIX_SANITIZE)
  target_compile_options(tolvenkix_sanitizers INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(tolvenkix_sanitizers INTERFACE -fsanitize=address,undefined)
  # Executables keep driver libraries mapped until exit, so LeakSanitizer sees what they hold.
  target_sources(tolvenkix_sanitizers INTERFACE
    $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:${CMAKE_CURRENT_LIST_DIR}/sanitizer/keep_libraries_loaded.cpp>)
  target_link_options(tolvenkix_sanitizers INTERFACE -Wl,--export-dynamic-symbol=dlclose)
endif()
