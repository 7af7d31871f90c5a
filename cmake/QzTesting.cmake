# qz_add_test(<name> SOURCES <files…> LIBS <targets…> [LABELS <labels…>] [ENV <VAR=value…>])
# One Qt Test executable per tested thing, registered with CTest; widget tests run offscreen.
# The web engine runs without its sandbox (tests may run as root) and without GPU.
set(QZ_WEBENGINE_TEST_ENV
  "QTWEBENGINE_DISABLE_SANDBOX=1;QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu --disable-background-networking --no-first-run")

function(qz_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;${QZ_WEBENGINE_TEST_ENV};${ARG_ENV}"
    TIMEOUT 300)
  if(ARG_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()
