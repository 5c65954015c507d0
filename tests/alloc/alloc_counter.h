#pragma once
// Counts global heap allocations in this test binary (alloc_counter.cpp replaces operator new).
long allocationCount();

// Allocations made while the scope is open.
class AllocationScope {
public:
    AllocationScope() : start_(allocationCount()) {}
    long count() const { return allocationCount() - start_; }

private:
    long start_;
};
