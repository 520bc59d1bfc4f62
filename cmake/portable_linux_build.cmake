# The Linux tools of the release packages: linked statically in full, so that they run on every
# Linux system of their processor whatever its C library, and built with the hardening flags that
# Debian's packages use. Static PIE keeps the address-space randomisation of a shared build.
option(TOPAS_TOOLS_PORTABLE_LINUX
  "Link the Linux tools statically in full, with Debian's hardening flags (release packages)" OFF)

if(TOPAS_TOOLS_PORTABLE_LINUX AND NOT WIN32)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    message(FATAL_ERROR "TOPAS_TOOLS_PORTABLE_LINUX is made for GCC and the GNU C library")
  endif()
  # _FORTIFY_SOURCE checks buffer sizes in the C library's calls; it needs an optimised build.
  add_compile_definitions(_FORTIFY_SOURCE=2)
  add_compile_options(-fstack-protector-strong -fPIE -Wformat -Werror=format-security)
  add_link_options(-static-pie -Wl,-z,relro,-z,now)
endif()
