#include "app/register_subsystems.h"
#include "camera/camara.h"
#include "camera/camara_reversa.h"
#include "camera/campo_tactil.h"
#include "camera/control_camara.h"
#include "camera/encuadre_vista.h"
#include "camera/flecha_bahia.h"
#include "camera/guia_zona_parqueo.h"
#include "camera/mini_mapa.h"
#include "camera/vista_cabina.h"
#include "camera/vista_en_marco.h"
#include "engine/scene/registry.h"

void registerCameraComponents(Registry& r) {
    r.add<Camara>();
    r.add<ControlCamara>();
    r.add<CampoTactil>();
    r.add<ZoomTactil>();
    r.add<MiniMapa>();
    r.add<GuiaZonaParqueo>();
    r.add<EncuadreVista>();
    r.add<VistaCabina>();
    r.add<CamaraReversa>();
    r.add<VistaEnMarco>();
    r.add<FlechaBahia>();
}
