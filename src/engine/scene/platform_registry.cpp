#include "engine/scene/platform_registry.h"

#include "engine/scene/registry.h"
#include "platform/rendering.h"
#include "platform/widgets.h"

void registerPlatformComponents(Registry& r) {
    r.add<Canvas>();
    r.add<Layout>();
    r.add<Text>();
    r.add<Image>();
    r.add<Button>();
    r.add<Slider>();
    r.add<EventTrigger>();
    r.add<Camera>();
    r.add<MeshRenderer>();
    r.add<SunLight>();
}
