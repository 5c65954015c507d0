/*
 * The object tagged Player is looked up once in start(); each fixed step then copies only its
 * heading to the guide, so a pitching or rolling truck leaves the guide level.
 */
#include "camera/guia_zona_parqueo.h"

#include "common/rotation.h"

void GuiaZonaParqueo::describe(TypeBuilder<GuiaZonaParqueo>& t) {
    t.field<&GuiaZonaParqueo::ObjetoASeguir>("ObjetoASeguir")
        .field<&GuiaZonaParqueo::GuiaObjeto>("GuiaObjeto")
        .field<&GuiaZonaParqueo::AnguloLocal>("AnguloLocal");
}

void GuiaZonaParqueo::start() { ObjetoASeguir = scene().findWithTag("Player"); }

void GuiaZonaParqueo::fixedUpdate() {
    if (!ObjetoASeguir || !GuiaObjeto) return;
    AnguloLocal = ObjetoASeguir->eulerAngles();
    GuiaObjeto->setRotation(fromEuler(90, 0, AnguloLocal.y));
}
