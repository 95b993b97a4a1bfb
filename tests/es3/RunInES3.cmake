# Runs a GL test program (PROGRAM) and fails unless every test passed in an
# OpenGL ES context: a program whose GL tests all skip for want of a context
# would otherwise pass.
execute_process(COMMAND ${PROGRAM} RESULT_VARIABLE _code OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
if(NOT _code EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} failed in an ES 3.0 context (${_code}):\n${_out}")
endif()
if(_out MATCHES "no GL context")
  message(FATAL_ERROR "${PROGRAM}: GL tests skipped, no ES 3.0 context:\n${_out}")
endif()
if(NOT _out MATCHES "GL context: OpenGL ES 3")
  message(FATAL_ERROR "${PROGRAM} did not report an OpenGL ES 3 context:\n${_out}")
endif()
string(REGEX MATCH "[0-9]+ tests? from [0-9]+ test (suite|case)s? ran" _ran "${_out}")
message(STATUS "${PROGRAM}: ${_ran} in OpenGL ES 3")
