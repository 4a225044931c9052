# Hardening for the optimised builds that get installed and packaged: PIE, a strong stack protector,
# stack clash and control-flow protection, fortified libc calls, full RELRO and immediate binding.
# The sanitizer and fuzz trees keep their own flags, and Debug builds are left alone, as
# _FORTIFY_SOURCE needs optimisation. Set before any target, so the game, its library and
# everything linked with them are built alike.
include(CheckCXXCompilerFlag)

set(TOLVENKIX_HARDENED OFF)
if(NOT TOLVENKIX_SANITIZE AND NOT TOLVENKIX_FUZZ AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  set(TOLVENKIX_HARDENED ON)
  # Not every target architecture has these two.
  check_cxx_compiler_flag(-fstack-clash-protection TOLVENKIX_HAS_STACK_CLASH_PROTECTION)
  check_cxx_compiler_flag(-fcf-protection TOLVENKIX_HAS_CF_PROTECTION)
  add_compile_options(-fPIE -fstack-protector-strong
    $<$<BOOL:${TOLVENKIX_HAS_STACK_CLASH_PROTECTION}>:-fstack-clash-protection>
    $<$<BOOL:${TOLVENKIX_HAS_CF_PROTECTION}>:-fcf-protection>)
  # Undefined first, so a level given in CXXFLAGS gives way to this one instead of clashing with it.
  add_compile_options(-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2)
  add_link_options(-pie -Wl,-z,relro -Wl,-z,now)
endif()
