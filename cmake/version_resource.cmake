# On Windows, gives an executable its version resource (Properties > Details shows the product,
# the description and the project version); elsewhere there is no such resource.
function(add_version_resource target description)
  if(NOT WIN32)
    return()
  endif()
  set(TOOL_NAME ${target})
  set(TOOL_DESCRIPTION "${description}")
  set(rc_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version_info.rc.in ${rc_file} @ONLY)
  target_sources(${target} PRIVATE ${rc_file})
endfunction()
