# The decimal conversions go through two libraries made for them, the same on every platform and
# standard library: fast_float reads the numbers of the TOPAS output, {fmt} writes the fixed-point
# fields of the records. Both are used header-only, so no library of the build machine is linked
# into a cross build (Windows, arm64, WebAssembly), and every build takes the same headers.
#
# Only the libraries' own header folders reach the compiler, copied into the build tree: the
# folder they are installed in (/usr/include on Debian, a Homebrew or vcpkg prefix) holds the
# build machine's C headers too, which a cross compiler must never see. The copy is made by
# every build, native or cross, so the native tests prove the arrangement the cross builds use.
#
# Each library is looked for first as a CMake package, in the target's root path and then on the
# build machine. A cross build does not search the build machine's multiarch folder, where
# Debian keeps fmt's package (/usr/lib/x86_64-linux-gnu/cmake/fmt): there, and in a toolchain
# whose prefixes are only its own system root (Emscripten), the header is looked for under the
# prefixes of the build machine's PATH, as find_package does. The header folders found are cached
# (TOPAS_TOOLS_FAST_FLOAT_INCLUDE_DIR, TOPAS_TOOLS_FMT_INCLUDE_DIR) and may be given by hand.

find_package(FastFloat CONFIG QUIET CMAKE_FIND_ROOT_PATH_BOTH)
find_package(fmt CONFIG QUIET CMAKE_FIND_ROOT_PATH_BOTH)

# <prefix>/include for each <prefix>/bin or <prefix>/sbin on the build machine's PATH.
set(build_machine_include_dirs "")
cmake_path(CONVERT "$ENV{PATH}" TO_CMAKE_PATH_LIST path_dirs NORMALIZE)
foreach(path_dir IN LISTS path_dirs)
  cmake_path(GET path_dir PARENT_PATH prefix)
  list(APPEND build_machine_include_dirs "${prefix}/include")
endforeach()
list(REMOVE_DUPLICATES build_machine_include_dirs)

# Finds the header folder of one library: `header` inside it names the library's own folder,
# whose copy is the only one of its files the compiler sees.
function(find_decimal_library cache_variable header package_target debian_package)
  set(hints "")
  if(TARGET ${package_target})
    get_target_property(hints ${package_target} INTERFACE_INCLUDE_DIRECTORIES)
  endif()
  find_path(${cache_variable} ${header}
    HINTS ${hints}
    PATHS ${build_machine_include_dirs}
    CMAKE_FIND_ROOT_PATH_BOTH)
  if(NOT ${cache_variable})
    message(FATAL_ERROR
      "${header} was not found. Install the library (Debian/Ubuntu: apt-get install "
      "${debian_package}; Homebrew, vcpkg and Conan carry it too), or give its include folder "
      "with -D${cache_variable}=<folder holding ${header}>.")
  endif()
  cmake_path(GET header PARENT_PATH library_folder)
  file(COPY "${${cache_variable}}/${library_folder}"
    DESTINATION "${PROJECT_BINARY_DIR}/decimal_libraries/include")
endfunction()

find_decimal_library(TOPAS_TOOLS_FAST_FLOAT_INCLUDE_DIR fast_float/fast_float.h
  FastFloat::fast_float libfast-float-dev)
find_decimal_library(TOPAS_TOOLS_FMT_INCLUDE_DIR fmt/format.h fmt::fmt-header-only libfmt-dev)

add_library(decimal_libraries INTERFACE)
# SYSTEM: the libraries' own warnings are not the tree's, which builds with warnings as errors.
target_include_directories(decimal_libraries SYSTEM INTERFACE
  "${PROJECT_BINARY_DIR}/decimal_libraries/include")
target_compile_definitions(decimal_libraries INTERFACE FMT_HEADER_ONLY=1)
