# NORVA_SANITIZE: builds everything with AddressSanitizer and UndefinedBehaviorSanitizer. Any finding
# ends the process with a non-zero status, so a test that meets one fails. Use a build folder of its
# own (scripts/test --sanitize): sanitized and plain objects must not be mixed.
option(NORVA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

# The sanitizer settings every test runs with (norva_add_test); empty without NORVA_SANITIZE.
# Leaks are checked: every test ends the module's life as a host does, so what is still allocated
# at exit is a leak of ours.
set(NORVA_SANITIZER_ENVIRONMENT "")

if(NORVA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  # The invariants the code asserts (Q_ASSERT) are checked here: Qt leaves them out of any build
  # but Debug (QT_NO_DEBUG), and the options come after its definitions.
  add_compile_options(-UQT_NO_DEBUG)
  add_link_options(-fsanitize=address,undefined)
  set(NORVA_SANITIZER_ENVIRONMENT
    "ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endif()
