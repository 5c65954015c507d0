// What the browser's C library leaves out. The page has no threads, so the store's background
// checkpointer never starts; the one call it makes on its own thread only has to link.
#include <pthread.h>

#include <cerrno>

extern "C" int pthread_setschedparam(pthread_t, int, const struct sched_param*) { return ENOTSUP; }
