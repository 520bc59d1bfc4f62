# On Windows, embeds cmake/application.manifest in an executable; elsewhere there is none.
function(add_application_manifest target)
  if(NOT WIN32)
    return()
  endif()
  set(manifest ${PROJECT_SOURCE_DIR}/cmake/application.manifest)
  if(MSVC)
    # The MSVC linker writes a manifest of its own; CMake merges a listed one into it.
    target_sources(${target} PRIVATE ${manifest})
  else()
    # Resource 1 of type 24 (RT_MANIFEST): the manifest Windows reads when it starts the program.
    set(rc_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_manifest.rc)
    file(CONFIGURE OUTPUT ${rc_file} CONTENT "1 24 \"${manifest}\"\n")
    target_sources(${target} PRIVATE ${rc_file})
  endif()
endfunction()
