# The example run, step by step: cmake -D EXAMPLE_DIR=... -D RUN_DIR=... -D TOPAS2BRISAL=...
# -D HKLEXTRACT=... -P run_example.cmake. Each step runs one tool in RUN_DIR and prints the
# files it wrote.

# Runs one command in RUN_DIR and stops the example when it fails.
function(run_step)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${RUN_DIR} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "example step failed (${status}): ${ARGN}")
  endif()
endfunction()

# Prints a file that a step wrote, under a heading with its path.
function(show_file name)
  message(STATUS "${RUN_DIR}/${name}:")
  execute_process(COMMAND ${CMAKE_COMMAND} -E cat ${RUN_DIR}/${name})
endfunction()

file(REMOVE_RECURSE ${RUN_DIR})
file(MAKE_DIRECTORY ${RUN_DIR})

# Step 1, before TOPAS: name the intensities of the Pawley input.
run_step(${TOPAS2BRISAL} ${EXAMPLE_DIR}/pawley.inp pawley_named.inp)
show_file(pawley_named.inp)

# Step 2, TOPAS: pawley_named.out stands for the output of a TOPAS run on pawley_named.inp (the
# refined intensities with their esds, two of them above 99999, and the correlation matrix).
file(COPY ${EXAMPLE_DIR}/pawley_named.out DESTINATION ${RUN_DIR})

# Step 3, after TOPAS: hklextract, its answers piped on standard input one a line (the TOPAS
# output file, the reflection file to write, the crystal-system letter), as a script runs it.
# answers.txt is the one that the release packages carry beside the example.
file(COPY ${EXAMPLE_DIR}/answers.txt DESTINATION ${RUN_DIR})
show_file(answers.txt)
execute_process(COMMAND ${HKLEXTRACT} INPUT_FILE ${RUN_DIR}/answers.txt
  WORKING_DIRECTORY ${RUN_DIR} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "example step failed (${status}): hklextract < answers.txt")
endif()
show_file(pawley.hkl)
show_file(parameter_input.asc)
show_file(advanced.asc)
