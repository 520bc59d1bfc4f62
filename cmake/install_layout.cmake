# Where `cmake --install` and the packages put the files: the usual Unix tree on Linux (the tools
# in bin, README, LICENSE and the example under share/doc/topas-tools), one flat folder on
# Windows (the .exe files beside README, LICENSE and examples), as a user unpacks it from the zip.
if(WIN32)
  set(TOPAS_TOOLS_BIN_DIR .)
  set(TOPAS_TOOLS_DOC_DIR .)
else()
  include(GNUInstallDirs)
  set(TOPAS_TOOLS_BIN_DIR ${CMAKE_INSTALL_BINDIR})
  set(TOPAS_TOOLS_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/topas-tools)
endif()
