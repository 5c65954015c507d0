#include "camera/vista_en_marco.h"

#include "platform/services.h"
#include "platform/widgets.h"

void VistaEnMarco::describe(TypeBuilder<VistaEnMarco>& t) { t.field<&VistaEnMarco::Marco>("Marco"); }

void VistaEnMarco::update() {
    Camera* cam = getComponent<Camera>();
    if (!cam || !Marco) return;
    if (Marco->shown() != cam->enabled()) Marco->setShown(cam->enabled());
    const Layout* l = Marco->getComponent<Layout>();
    const Vec2 pantalla = services().widgets.screenSize();
    if (!l || pantalla.x <= 0 || pantalla.y <= 0) return;
    const Rect r = l->screenRect();
    cam->viewport = {r.x / pantalla.x, r.y / pantalla.y, r.width / pantalla.x, r.height / pantalla.y};
}
