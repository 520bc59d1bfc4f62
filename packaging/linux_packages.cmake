# The Linux packages, both from one install tree of the tools (component tools) and the files
# of each package's own layout, packed by pack.sh:
# * the .deb: the tools in bin, the man pages gzipped in share/man/man1, README, changelog.gz and
#   the example in share/doc/topas-tools, and for the .deb alone the copyright file (written by
#   pack.sh, with the libraries in the tools), changelog.Debian.gz and the lintian override;
# * the tarball, topas-tools-<version>-<processor>-linux.tar.gz: one folder holding bin, the man
#   pages, README, LICENSE, THIRD-PARTY.txt (pack.sh), CHANGELOG.md and the example.
# `cmake --install` alone puts the files of the .deb but its own Debian files, and LICENSE.
include(GNUInstallDirs)

set(TOPAS_TOOLS_MAINTAINER "The topas2brisal and hklextract authors" CACHE STRING
  "Maintainer of the .deb: a name and an address, \"Name <address>\"")

set(gen ${CMAKE_CURRENT_BINARY_DIR}/linux)
set(man_pages topas2brisal.1 hklextract.1)
# The processor as Debian names it in the .deb's name and Architecture, and as the README names it.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$")
  set(TOPAS_TOOLS_DEB_ARCHITECTURE amd64)
  set(TOPAS_TOOLS_PROCESSOR_NAME x86-64)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
  set(TOPAS_TOOLS_DEB_ARCHITECTURE arm64)
  set(TOPAS_TOOLS_PROCESSOR_NAME "64-bit ARM (arm64)")
else()
  set(TOPAS_TOOLS_DEB_ARCHITECTURE "")
  set(TOPAS_TOOLS_PROCESSOR_NAME ${CMAKE_SYSTEM_PROCESSOR})
endif()
configure_file(README-linux.txt ${gen}/README @ONLY)
# The man pages name the version, from project(), and where the example is installed.
# A man page writes each "-" of a path as "\-", so that it stays a hyphen-minus on the screen.
string(REPLACE "-" "\\-" TOPAS_TOOLS_MAN_DOC_DIR "${CMAKE_INSTALL_FULL_DOCDIR}")
set(TOPAS_TOOLS_MAN_EXAMPLES_DIR "${TOPAS_TOOLS_MAN_DOC_DIR}/examples")
foreach(page IN LISTS man_pages)
  configure_file(${PROJECT_SOURCE_DIR}/man/${page}.in ${gen}/man/${page} @ONLY)
endforeach()

add_custom_command(OUTPUT ${gen}/changelog.Debian
  COMMAND ${CMAKE_COMMAND} -D CHANGELOG=${PROJECT_SOURCE_DIR}/CHANGELOG.md
    -D MAINTAINER=${TOPAS_TOOLS_MAINTAINER} -D OUT=${gen}/changelog.Debian
    -P ${CMAKE_CURRENT_SOURCE_DIR}/linux/make_debian_changelog.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md linux/make_debian_changelog.cmake VERBATIM)

# Each gzipped file: its name and the file it is made from.
set(gzipped
  changelog.gz ${PROJECT_SOURCE_DIR}/CHANGELOG.md
  changelog.Debian.gz ${gen}/changelog.Debian)
foreach(page IN LISTS man_pages)
  list(APPEND gzipped ${page}.gz ${gen}/man/${page})
endforeach()
set(generated "")
while(gzipped)
  list(POP_FRONT gzipped name source)
  add_custom_command(OUTPUT ${gen}/${name}
    COMMAND ${CMAKE_COMMAND} -D IN=${source} -D OUT=${gen}/${name}
      -P ${CMAKE_CURRENT_SOURCE_DIR}/gzip_file.cmake
    DEPENDS ${source} gzip_file.cmake VERBATIM)
  list(APPEND generated ${gen}/${name})
endwhile()
add_custom_target(linux_package_files ALL DEPENDS ${generated})

install(FILES ${gen}/README ${gen}/changelog.gz DESTINATION ${TOPAS_TOOLS_DOC_DIR})
# The .deb's copyright file stands for LICENSE there.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${TOPAS_TOOLS_DOC_DIR} COMPONENT license)
list(TRANSFORM man_pages APPEND .gz OUTPUT_VARIABLE gzipped_pages)
list(TRANSFORM gzipped_pages PREPEND ${gen}/)
install(FILES ${gzipped_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES ${gen}/changelog.Debian.gz DESTINATION ${TOPAS_TOOLS_DOC_DIR}
  COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES linux/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
  RENAME topas-tools COMPONENT deb EXCLUDE_FROM_ALL)

list(TRANSFORM man_pages PREPEND ${gen}/man/ OUTPUT_VARIABLE plain_pages)
install(FILES ${gen}/README ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/CHANGELOG.md
  ${plain_pages} DESTINATION . COMPONENT tarball EXCLUDE_FROM_ALL)

# The long description, in lines of at most 80 characters.
set(CPACK_PACKAGE_DESCRIPTION "topas2brisal names the refined reflection intensities of a TOPAS \
Pawley input
INT1, INT2, ... hklextract reads the output of the TOPAS run on the named input
and writes a fixed-column reflection file with the intensities, esds and
correlations, and the run-parameter files of the downstream analysis program.")
