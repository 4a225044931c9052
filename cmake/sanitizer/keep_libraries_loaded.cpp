// Linked into every executable of the sanitized build only.
//
// Mesa's GLX unloads its DRI driver (swrast_dri.so) when the display closes, with memory still
// held by the driver's globals. Once the library is unmapped, LeakSanitizer no longer sees those
// pointers, reports the memory as lost and cannot even name the library it came from, so no
// suppression can match it. Keeping every dlopen'ed library mapped until exit, as POSIX allows,
// leaves that memory reachable and lets any real leak in a driver be attributed to it.

extern "C" int dlclose(void*)
{
    return 0;
}
