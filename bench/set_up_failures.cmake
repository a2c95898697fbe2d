# cmake -DEMULATOR=... -DPROGRAMS=<folder of the benchmarks> -DWORK=<scratch folder> -P set_up_failures.cmake
# Runs each benchmark with a set-up that fails before its first measurement,
# so this takes moments: once with a temporary folder that does not exist
# (its installation cannot be made), and once copied alone into an empty
# folder (the programs it starts are not beside it). Each must end with a
# non-zero exit code, say why it gives no figures, and print none.
set(figure "[0-9] us|ratio|per second|KiB|\\((within|over) ")

function(expect_refusal what)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${directory} RESULT_VARIABLE code
                  OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 120)
  if(code EQUAL 0 OR NOT output MATCHES "no figures: " OR output MATCHES "${figure}")
    message(SEND_ERROR "${what}: exit code ${code}, output:\n${output}${errors}")
  else()
    string(REGEX MATCH "no figures: [^\n]*" reason "${output}")
    message(STATUS "${what}: exit code ${code}, ${reason}")
  endif()
endfunction()

# cmd changes the temporary folder for the benchmark alone; it is the same
# under Wine and on Windows.
set(directory ${PROGRAMS})
set(nowhere "C:\\care-depot-no-such-folder")
foreach(bench catalogue_load_bench request_bench panel_bench soak_bench)
  expect_refusal("${bench}, no temporary folder"
                 ${EMULATOR} cmd /c "set TEMP=${nowhere}&& set TMP=${nowhere}&& ${bench}.exe")
endforeach()

set(directory ${WORK}/alone)
file(REMOVE_RECURSE ${directory})
file(MAKE_DIRECTORY ${directory})
foreach(bench request_bench panel_bench soak_bench)
  file(COPY ${PROGRAMS}/${bench}.exe DESTINATION ${directory})
  expect_refusal("${bench}, alone in a folder" ${EMULATOR} ${directory}/${bench}.exe)
endforeach()
