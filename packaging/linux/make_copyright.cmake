# cmake -D LICENSE=... -D OUT=... -P make_copyright.cmake: the machine-readable copyright file of
# the .deb (Debian's copyright format 1.0), its notice and licence text taken from LICENSE, so
# that the licence stands in one place.
file(STRINGS ${LICENSE} lines)
set(holders "")
set(licence_text "")
set(in_text FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES "^Copyright \\(c\\) (.*)$")
    set(holders "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^Permission is hereby granted")
    set(in_text TRUE)
  endif()
  if(in_text)
    # Each line of a licence text begins with a blank; an empty line is written as " .".
    if(line STREQUAL "")
      string(APPEND licence_text " .\n")
    else()
      string(APPEND licence_text " ${line}\n")
    endif()
  endif()
endforeach()
if(holders STREQUAL "" OR licence_text STREQUAL "")
  message(FATAL_ERROR "${LICENSE} holds no \"Copyright (c)\" line or no MIT licence text")
endif()
# Debian names the MIT licence of this wording Expat.
file(WRITE ${OUT} "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: topas-tools

Files: *
Copyright: ${holders}
License: Expat
${licence_text}")
