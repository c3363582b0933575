// Font caches that fontconfig and pango keep for the whole process are not leaks.
// Linked into the tests and into the sanitizer build of orvessa-sim.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libpango\n"
         "leak:libharfbuzz\n"
         "leak:libglib\n";
}

// What was left out is not worth a report after every run.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
