# The Linux packages, both from one install tree of the tools (component tools) and the files
# of each package's own layout:
# * the .deb (with `cmake --install`): the tools in bin, the man pages gzipped in share/man/man1,
#   README, copyright, changelog.gz and the example in share/doc/topas-tools, and for the .deb
#   alone changelog.Debian.gz and the lintian override;
# * the tarball, topas-tools-<version>-x86_64-linux.tar.gz: one folder holding bin, the man
#   pages, README, LICENSE, CHANGELOG.md and the example.
include(GNUInstallDirs)

set(TOPAS_TOOLS_MAINTAINER "The topas2brisal and hklextract authors" CACHE STRING
  "Maintainer of the .deb: a name and an address, \"Name <address>\"")

set(gen ${CMAKE_CURRENT_BINARY_DIR}/linux)
set(man_pages topas2brisal.1 hklextract.1)
configure_file(README-linux.txt ${gen}/README @ONLY)
# The man pages name the version, from project().
foreach(page IN LISTS man_pages)
  configure_file(${PROJECT_SOURCE_DIR}/man/${page}.in ${gen}/man/${page} @ONLY)
endforeach()

add_custom_command(OUTPUT ${gen}/copyright
  COMMAND ${CMAKE_COMMAND} -D LICENSE=${PROJECT_SOURCE_DIR}/LICENSE -D OUT=${gen}/copyright
    -P ${CMAKE_CURRENT_SOURCE_DIR}/linux/make_copyright.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE linux/make_copyright.cmake VERBATIM)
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
set(generated ${gen}/copyright)
while(gzipped)
  list(POP_FRONT gzipped name source)
  add_custom_command(OUTPUT ${gen}/${name}
    COMMAND ${CMAKE_COMMAND} -D IN=${source} -D OUT=${gen}/${name}
      -P ${CMAKE_CURRENT_SOURCE_DIR}/gzip_file.cmake
    DEPENDS ${source} gzip_file.cmake VERBATIM)
  list(APPEND generated ${gen}/${name})
endwhile()
add_custom_target(linux_package_files ALL DEPENDS ${generated})

install(FILES ${gen}/README ${gen}/copyright ${gen}/changelog.gz DESTINATION ${TOPAS_TOOLS_DOC_DIR})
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

set(CPACK_GENERATOR TGZ DEB)
# The tarball and its one folder are named with the version and the processor.
set(CPACK_PACKAGE_FILE_NAME topas-tools-${PROJECT_VERSION}-${CMAKE_SYSTEM_PROCESSOR}-linux)
# Which install components each generator packs (read by cpack, per generator).
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_SOURCE_DIR}/linux/package_components.cmake)
set(CPACK_TOPAS_TOOLS_BUILD_DIR ${PROJECT_BINARY_DIR})

# topas-tools_<version>-1_amd64.deb: Debian revision 1 of the release.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TOPAS_TOOLS_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The long description, in lines of at most 80 characters.
set(CPACK_PACKAGE_DESCRIPTION "topas2brisal names the refined reflection intensities of a TOPAS \
Pawley input
INT1, INT2, ... hklextract reads the output of the TOPAS run on the named input
and writes a fixed-column reflection file with the intensities, esds and
correlations, and the run-parameter files of the downstream analysis program.")
# Fully static tools depend on no library; a build that links the shared C library reads its
# dependencies from the libraries the tools link.
if(TOPAS_TOOLS_PORTABLE_LINUX)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
else()
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
