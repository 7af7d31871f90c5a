# Runs soapcpp2 quietly: its WS-I compliance notes about rpc/encoded bindings are expected for
# this interface, so its output is shown only when it fails.
#   cmake -DSOAPCPP2=… -DOUTPUT_DIR=… -DINPUT=… -P RunSoapcpp2.cmake
file(MAKE_DIRECTORY ${OUTPUT_DIR})
execute_process(
    COMMAND ${SOAPCPP2} -1 -j -t -x -L -d ${OUTPUT_DIR} ${INPUT}
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "soapcpp2 failed (${result}):\n${output}")
endif()
