#pragma once
// Developer reset: one key deletes the whole save, another skips a level.
#include <string>
#include <vector>

#include "platform/scene.h"

class BorrarPrefs : public Component {
public:
    static constexpr const char* kTypeName = "BorrarPrefs";
    static void describe(TypeBuilder<BorrarPrefs>& t);

    bool Tecla = false;                 // active only when true
    std::vector<std::string> tecla{"", ""};  // [0] deletes everything, [1] skips a level

    void update() override;
};
