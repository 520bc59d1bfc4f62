# cmake -D IN=... -D OUT=... -P gzip_file.cmake: OUT is IN compressed as Debian compresses
# documentation, gzip -9n (the most, and without the name and time of IN, so that every build
# of the same text gives the same bytes).
execute_process(COMMAND gzip -9nc INPUT_FILE ${IN} OUTPUT_FILE ${OUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip -9n ${IN} failed: ${status}")
endif()
