# Read by cpack for each generator: the .deb takes the Unix tree and its own Debian files, the
# tarball the tools and its own top-folder files (the files of the other stay out of each).
set(build_dir ${CPACK_TOPAS_TOOLS_BUILD_DIR})
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_INSTALL_CMAKE_PROJECTS
    "${build_dir};topas_tools;tools;/" "${build_dir};topas_tools;Unspecified;/"
    "${build_dir};topas_tools;deb;/")
elseif(CPACK_GENERATOR STREQUAL "TGZ")
  set(CPACK_INSTALL_CMAKE_PROJECTS
    "${build_dir};topas_tools;tools;/" "${build_dir};topas_tools;tarball;/")
endif()
