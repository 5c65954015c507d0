#pragma once
// Heap allocations made through operator new in this binary so far (heap_count.cpp replaces it).
long heapAllocations();
