# Where `cmake --install` and the packages put the files: the usual Unix tree on Linux (the tools
# in bin, README, LICENSE and the example in CMAKE_INSTALL_DOCDIR, share/doc/topas-tools unless
# set), one flat folder on Windows (the .exe files beside README, LICENSE and examples), as a user
# unpacks it from the zip.
if(WIN32)
  set(TOPAS_TOOLS_BIN_DIR .)
  set(TOPAS_TOOLS_DOC_DIR .)
else()
  include(GNUInstallDirs)
  # GNUInstallDirs names its default after project() (topas_tools); the folder of the packages
  # is named after them. A CMAKE_INSTALL_DOCDIR given by the user stands as it is.
  if("$CACHE{CMAKE_INSTALL_DOCDIR}" STREQUAL "")
    set(CMAKE_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/topas-tools)
    GNUInstallDirs_get_absolute_install_dir(CMAKE_INSTALL_FULL_DOCDIR CMAKE_INSTALL_DOCDIR DOCDIR)
  endif()
  set(TOPAS_TOOLS_BIN_DIR ${CMAKE_INSTALL_BINDIR})
  set(TOPAS_TOOLS_DOC_DIR ${CMAKE_INSTALL_DOCDIR})
endif()
