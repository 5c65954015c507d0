// Leak reports from the system's GL stack are not ours to fix: Mesa's drivers and the LLVM they
// compile shaders with keep small allocations for the life of the process. Sanitizer builds read
// these suppressions; other builds never call the hook.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\n"
           "leak:kms_swrast_dri.so\n"
           "leak:libEGL_mesa.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libglapi.so\n"
           "leak:libLLVM\n"
           "leak:libgallium\n";
}
