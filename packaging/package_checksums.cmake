# Run by CPack after each package it makes, while the package still lies in CPack's own folder:
# SHA256SUMS in the folder the packages are put in gets the lines of the new packages, in place
# of lines of the same names, and keeps those of the packages already there.
include(${CMAKE_CURRENT_LIST_DIR}/sha256sums.cmake)
set(sums_file ${CPACK_PACKAGE_DIRECTORY}/SHA256SUMS)
set(new_names "")
set(sums "")
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  # The External generator's own metadata file, topas-tools-<version>-<system>.json, is no
  # package.
  if(package MATCHES "\\.json$")
    continue()
  endif()
  get_filename_component(name ${package} NAME)
  list(APPEND new_names ${name})
  sha256sums_line(line ${package})
  string(APPEND sums "${line}")
endforeach()
if(EXISTS ${sums_file})
  file(STRINGS ${sums_file} old_lines)
  foreach(old_line IN LISTS old_lines)
    string(REGEX REPLACE "^[0-9a-f]+  " "" name "${old_line}")
    if(NOT name IN_LIST new_names AND NOT name MATCHES "\\.json$"
        AND EXISTS ${CPACK_PACKAGE_DIRECTORY}/${name})
      string(PREPEND sums "${old_line}\n")
    endif()
  endforeach()
endif()
file(WRITE ${sums_file} "${sums}")
