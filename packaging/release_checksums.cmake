# cmake -D PACKAGES="a;b;c" -D DIR=... -P release_checksums.cmake: the release files side by side
# in DIR, the packages with SHA256SUMS beside them in the form "sha256sum -c" reads (the hash,
# two blanks, the name), so that a user checks a download with sha256sum -c SHA256SUMS.
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})
set(sums "")
foreach(package IN LISTS PACKAGES)
  if(NOT EXISTS ${package})
    message(FATAL_ERROR "no package ${package}: make it with its workflow first")
  endif()
  file(COPY ${package} DESTINATION ${DIR})
  get_filename_component(name ${package} NAME)
  file(SHA256 ${package} hash)
  string(APPEND sums "${hash}  ${name}\n")
endforeach()
file(WRITE ${DIR}/SHA256SUMS "${sums}")
