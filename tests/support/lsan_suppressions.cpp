// Font caches that fontconfig and pango keep for the whole process are not leaks.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libpango\n"
         "leak:libharfbuzz\n"
         "leak:libglib\n";
}
