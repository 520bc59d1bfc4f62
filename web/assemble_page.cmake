# Puts the page together into one HTML file: the style, the page's script, and a worker's
# script for each module (the tool's Emscripten module, its WebAssembly inside, and
# web/worker.js) as a text block from which the page starts its workers; every script begins
# with the facts of the tools (web/page_facts.cpp). Nothing is left to fetch.
# Run as: cmake -D SOURCE_DIR=... -D PAGE_FACTS_JS=... -D TOPAS2BRISAL_JS=... -D HKLEXTRACT_JS=...
#               -D HKLEXTRACT_SIMD_JS=... -D VERSION=... -D PAGE=... -P assemble_page.cmake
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

file(READ ${SOURCE_DIR}/page.html page)
read_source(${SOURCE_DIR}/page.css css)
read_source(${PAGE_FACTS_JS} facts_js)
read_source(${SOURCE_DIR}/names.js names_js)
read_source(${SOURCE_DIR}/zip.js zip_js)
read_source(${SOURCE_DIR}/plot.js plot_js)
read_source(${SOURCE_DIR}/page.js page_js)
read_source(${TOPAS2BRISAL_JS} topas2brisal_js)
read_source(${HKLEXTRACT_JS} hklextract_js)
read_source(${HKLEXTRACT_SIMD_JS} hklextract_simd_js)
read_source(${SOURCE_DIR}/worker.js worker_js)

string(REPLACE "@PAGE_CSS@" "${css}" page "${page}")
string(REPLACE "@TOPAS2BRISAL_WORKER@" "${facts_js}\n${topas2brisal_js}\n${worker_js}" page "${page}")
string(REPLACE "@HKLEXTRACT_SIMD_WORKER@" "${facts_js}\n${hklextract_simd_js}\n${worker_js}" page "${page}")
string(REPLACE "@HKLEXTRACT_WORKER@" "${facts_js}\n${hklextract_js}\n${worker_js}" page "${page}")
string(REPLACE "@PAGE_JS@" "${facts_js}\n${names_js}\n${zip_js}\n${plot_js}\n${page_js}" page "${page}")
string(REPLACE "@VERSION@" "${VERSION}" page "${page}")
file(WRITE ${PAGE} "${page}")
