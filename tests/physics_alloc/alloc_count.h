#pragma once
// The counting allocator of this test binary, set up in physics_alloc_test.cpp.
long allocationCount();
// Sends Bullet's aligned allocations through the same counter.
void countBulletAllocations();
