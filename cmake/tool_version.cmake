# The project version as the tools print it for `--version`: a header made by CMake, in the
# interface library tool_version that both tools (and their tests) link.
configure_file(${PROJECT_SOURCE_DIR}/cmake/tool_version.h.in
  ${PROJECT_BINARY_DIR}/generated/tool_version.h @ONLY)
add_library(tool_version INTERFACE)
target_include_directories(tool_version INTERFACE ${PROJECT_BINARY_DIR}/generated)
