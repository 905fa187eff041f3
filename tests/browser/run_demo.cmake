# Runs the tool on the example lists in a fresh directory, with the arrow
# images beside the reports, for the browser test to open.
#   cmake -DTOOL=... -DSOURCE=... -DOUT=... [-DARGS="--page=p.html --csv=c.csv"] -P run_demo.cmake
# ARGS: options put before the two dates, separated by blanks.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
file(COPY ${SOURCE}/examples/20240301 ${SOURCE}/examples/20240315
          ${SOURCE}/assets/up.gif ${SOURCE}/assets/down.gif ${SOURCE}/assets/equal.gif
     DESTINATION ${OUT})
separate_arguments(options UNIX_COMMAND "${ARGS}")
execute_process(COMMAND ${TOOL} ${options} 20240301 20240315 WORKING_DIRECTORY ${OUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "tollvane exited with ${status}")
endif()
