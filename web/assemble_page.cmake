# Puts the page together into one HTML file: the style, the page's script, and the worker's
# script (both tools' Emscripten modules, their WebAssembly inside, web/list_angles.js and
# web/worker.js) as a text
# block from which the page starts its workers. Nothing is left to fetch.
# Run as: cmake -D SOURCE_DIR=... -D TOPAS2BRISAL_JS=... -D HKLEXTRACT_JS=... -D VERSION=...
#               -D PAGE=... -P assemble_page.cmake
cmake_minimum_required(VERSION 3.25)

function(read_source name variable)
  file(READ ${name} text)
  # The scripts stand inside <script> elements, which the first "</script" would end.
  string(FIND "${text}" "</script" closing)
  if(NOT closing EQUAL -1)
    message(FATAL_ERROR "${name} holds \"</script\", which would end its script element")
  endif()
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# The crystal systems of the menu, letter and name, from the table the tool itself uses.
file(STRINGS ${SOURCE_DIR}/../hklextract/output/crystal_systems.h system_lines
  REGEX "^ *\\{'[a-z]', \"[^\"]*\"\\},")
set(systems "")
foreach(line IN LISTS system_lines)
  string(REGEX REPLACE "^ *\\{'([a-z])', \"([^\"]*)\"\\},.*" "\\1" letter "${line}")
  string(REGEX REPLACE "^ *\\{'([a-z])', \"([^\"]*)\"\\},.*" "\\2" name "${line}")
  string(STRIP "${name}" name)
  list(APPEND systems "{ letter: '${letter}', name: '${name}' }")
endforeach()
list(LENGTH systems system_count)
if(NOT system_count EQUAL 9)
  message(FATAL_ERROR "found ${system_count} crystal systems in crystal_systems.h, not 9")
endif()
list(JOIN systems ",\n  " systems)

file(READ ${SOURCE_DIR}/page.html page)
read_source(${SOURCE_DIR}/page.css css)
read_source(${SOURCE_DIR}/zip.js zip_js)
read_source(${SOURCE_DIR}/plot.js plot_js)
read_source(${SOURCE_DIR}/page.js page_js)
read_source(${TOPAS2BRISAL_JS} topas2brisal_js)
read_source(${HKLEXTRACT_JS} hklextract_js)
read_source(${SOURCE_DIR}/list_angles.js list_angles_js)
read_source(${SOURCE_DIR}/worker.js worker_js)

string(REPLACE "@CRYSTAL_SYSTEMS@" "[\n  ${systems},\n]" page_js "${page_js}")
string(REPLACE "@PAGE_CSS@" "${css}" page "${page}")
string(REPLACE "@WORKER_SOURCE@" "${topas2brisal_js}\n${hklextract_js}\n${list_angles_js}\n${worker_js}" page "${page}")
string(REPLACE "@PAGE_JS@" "${zip_js}\n${plot_js}\n${page_js}" page "${page}")
string(REPLACE "@VERSION@" "${VERSION}" page "${page}")
file(WRITE ${PAGE} "${page}")
