// Compiled only for the headers precompiled from it (see tests/CMakeLists.txt): GoogleTest's, SFML's
// and the standard library's that nearly every test reads, parsed once per tree instead of per file.
