// The text drawer's glyph generator brings in fontconfig, whose Debian build
// loses a few bytes while parsing its configuration on first use; that is
// not ours to free. Its library has no frame pointers, so only the module
// name can be matched.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
