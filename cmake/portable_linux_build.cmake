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

# How the runtime is linked is decided here, once, for every kind of build:
# * Windows: the MinGW toolchain links every .exe with -static (cmake/mingw-w64-x86_64.cmake),
#   so no runtime DLL has to travel beside it.
# * Linux release packages (TOPAS_TOOLS_PORTABLE_LINUX): everything static, above.
# * Any other build with GCC or Clang on Linux or a BSD: hklextract links the C++ runtime in, as
#   the Windows build does, since the shared one costs resident memory at every size
#   (bench/README.md). Not in sanitizer builds, whose runtimes are shared, nor in the fully static
#   build, where these options would bring the shared C library back (g++ links -lstdc++
#   between -Bstatic and -Bdynamic).
set(is_sanitizer_build FALSE)
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  set(is_sanitizer_build TRUE)
endif()
set(TOPAS_TOOLS_STATIC_CXX_RUNTIME FALSE)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT WIN32 AND NOT APPLE
   AND NOT is_sanitizer_build AND NOT TOPAS_TOOLS_PORTABLE_LINUX)
  set(TOPAS_TOOLS_STATIC_CXX_RUNTIME TRUE)
endif()
