// Built into the program and every test executable when they are built with
// the sanitizers; ASAN_OPTIONS and LSAN_OPTIONS still override these.

extern "C" {

// The __tls_get_addr hook of this toolchain's sanitizer runtime takes a dynamic
// TLS block that malloc happens to place 16 bytes past a page boundary for an
// old glibc layout and reads the allocator's chunk header as the block's
// bounds; the leak check at exit then scans a bogus range and aborts ("Tracer
// caught signal 11"), depending only on where allocations happen to fall.
// Without the hook the check still holds everything the dynamic linker
// allocated, these blocks among them, as reachable and scans it.
const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}

} // extern "C"
