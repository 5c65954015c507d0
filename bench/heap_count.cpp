// Counts operator new in the benchmark binary, so a benchmark can report allocations per frame.
#include "heap_count.h"

#include "support/counting_new.h"

long heapAllocations() { return counting_new::allocations(); }
