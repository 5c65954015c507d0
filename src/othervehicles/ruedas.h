#pragma once
// Shared by the passive cars: visible wheel i goes to physics wheel i's pose.
#include <vector>

#include "platform/physics.h"
#include "platform/scene.h"

void alinearRuedas(const std::vector<Wheel*>& fisicas, const std::vector<GameObject*>& modelos);
