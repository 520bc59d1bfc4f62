# Run by CPack's External generator in the package step of a package workflow: pack.sh makes
# the packages in CPack's folder, and CPack copies them next to the build and runs the
# post-build scripts (SHA256SUMS) on them.
execute_process(
  COMMAND bash ${CPACK_TOPAS_TOOLS_SOURCE_DIR}/packaging/pack.sh ${CPACK_TOPAS_TOOLS_PACK_SETTINGS}
    ${CPACK_TOPLEVEL_DIRECTORY}
  OUTPUT_VARIABLE packages OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "packaging/pack.sh failed: ${status}")
endif()
string(REPLACE "\n" ";" CPACK_EXTERNAL_BUILT_PACKAGES "${packages}")
