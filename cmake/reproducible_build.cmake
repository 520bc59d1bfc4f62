# A release build gives the same bytes in whatever folder the source lies: the compiler writes
# the source folder as "." wherever a path would stand in the executable (__FILE__, debug
# information), so that two clones in different places build the same tools.
if(CMAKE_BUILD_TYPE STREQUAL "Release" AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.)
endif()
