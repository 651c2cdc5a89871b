// Leak-check defaults for every test and fuzz-replay program: leaks inside
// system libraries (SDL, Mesa, X11, D-Bus) that the project cannot free.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libSDL2\n"
           "leak:libGLX_mesa\n"
           "leak:libGL.so\n"
           "leak:_dri.so\n"
           "leak:libdbus\n"
           "leak:libX11\n";
}
