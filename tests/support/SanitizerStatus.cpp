// The sanitizers end a process with status 1 by default, which a test would take for a stop.

extern "C" {
const char* __asan_default_options() { return "exitcode=99"; }
const char* __ubsan_default_options() { return "exitcode=99"; }
}
