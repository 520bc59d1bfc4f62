# cmake -D CHANGELOG=... -D MAINTAINER=... -D OUT=... -P make_debian_changelog.cmake: the Debian
# changelog of the .deb, one entry for each version heading of CHANGELOG.md ("## 1.0.1 -
# 2026-12-25", newest first), each pointing to changelog.gz, which holds CHANGELOG.md itself.
file(STRINGS ${CHANGELOG} headings REGEX "^## ")
# Debian's changelog wants a name and an address after "--"; a setting without an address
# keeps the empty pair of brackets, which is the form lintian can still read.
if(MAINTAINER MATCHES "<.*>")
  set(signature "${MAINTAINER}")
else()
  set(signature "${MAINTAINER} <>")
endif()
set(text "")
foreach(heading IN LISTS headings)
  if(NOT heading MATCHES "^## ([0-9]+\\.[0-9]+\\.[0-9]+) - ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])$")
    message(FATAL_ERROR "${CHANGELOG}: a version heading is \"## X.Y.Z - YYYY-MM-DD\": ${heading}")
  endif()
  set(version ${CMAKE_MATCH_1})
  execute_process(COMMAND date -u -R -d "${CMAKE_MATCH_2} 12:00"
    OUTPUT_VARIABLE date OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "date cannot read the day of ${heading}")
  endif()
  string(APPEND text "topas-tools (${version}-1) unstable; urgency=medium

  * Release ${version}; what changed is in changelog.gz.

 -- ${signature}  ${date}

")
endforeach()
string(REGEX REPLACE "\n\n$" "\n" text "${text}")
file(WRITE ${OUT} "${text}")
