# The project version as the tools print it for `--version`: a header made by CMake, found
# through the include folders of the platform library (platform/CMakeLists.txt), which prints it.
set(TOPAS_TOOLS_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
configure_file(${PROJECT_SOURCE_DIR}/cmake/tool_version.h.in
  ${TOPAS_TOOLS_GENERATED_DIR}/tool_version.h @ONLY)
