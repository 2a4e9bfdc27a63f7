// Debian's fontconfig loses a few bytes while parsing its configuration on
// first use (seen under FcInitLoadConfigAndFonts); that is not ours to free.
// Its library has no frame pointers, so the fast unwinder stops inside it and
// only the module name can be matched.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
