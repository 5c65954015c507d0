#pragma once
// The counting allocator of this test binary, defined in physics_alloc_test.cpp.
long allocationCount();
// Sends Bullet's aligned allocations through the same counter.
void countBulletAllocations();
