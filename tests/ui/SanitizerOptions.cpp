// Built into every test executable, so the suppressions apply however the tests
// are started (ctest, test.sh, or by hand).

extern "C" {

// Firebird's client and engine libraries and the Qt platform plugins keep some
// allocations for the life of the process; they are not leaks of ours.
const char* __lsan_default_suppressions()
{
    return "leak:libfbclient\n"
           "leak:libEngine12\n"
           "leak:libtommath\n"
           "leak:libicu\n"
           "leak:libfontconfig\n";
}

} // extern "C"
