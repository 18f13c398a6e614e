# norva_add_test(NAME SOURCES... LIBS ...): a Qt Test executable run by CTest offscreen.
function(norva_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test norva_test_support ${ARG_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  # NORVA_SANITIZER_ENVIRONMENT: the sanitizers' settings (cmake/Sanitize.cmake).
  set(environment QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 ${NORVA_SANITIZER_ENVIRONMENT})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "${environment}"
    TIMEOUT 600)
endfunction()
