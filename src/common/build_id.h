#pragma once
// A name for this build: equal in two binaries built from the same sources, scenes and build type,
// and different otherwise. Stored replays carry it, because only the same build replays bit for bit.
#include <string_view>

std::string_view buildId();
