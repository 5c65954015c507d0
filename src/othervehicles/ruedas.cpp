/*
 * Copies each physics wheel's pose to the model at the same index, stopping at the shorter list
 * and skipping pairs with a missing half.
 */
#include "othervehicles/ruedas.h"

void alinearRuedas(const std::vector<Wheel*>& fisicas, const std::vector<GameObject*>& modelos) {
    for (std::size_t i = 0; i < fisicas.size() && i < modelos.size(); ++i) {
        if (!fisicas[i] || !modelos[i]) continue;
        Vec3 p;
        Quat r;
        fisicas[i]->worldPose(p, r);
        modelos[i]->setPosition(p);
        modelos[i]->setRotation(r);
    }
}
