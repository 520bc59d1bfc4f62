# The installed README for the help of both tools (cmake/installed_readme.h.in), found beside
# tool_version.h. A Windows build's help names README.txt beside the program instead, where the
# zip and an install put it.
if(NOT WIN32)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/installed_readme.h.in
    ${TOPAS_TOOLS_GENERATED_DIR}/installed_readme.h @ONLY)
endif()
