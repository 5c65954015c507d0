#pragma once
// Counts global heap allocations in this test binary (operator new is replaced in alloc_counter.cpp).
long allocationCount();

// Allocations made while the scope is open.
class AllocationScope {
public:
    AllocationScope() : start_(allocationCount()) {}
    long count() const { return allocationCount() - start_; }

private:
    long start_;
};
