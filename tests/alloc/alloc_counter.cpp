/*
 * Lets tests read the allocation tally that counting_new keeps.
 */
#include "alloc/alloc_counter.h"

#include "support/counting_new.h"

long allocationCount() { return counting_new::allocations(); }
