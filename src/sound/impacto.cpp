/*
 * Turns a body's motion into knock and squeal sounds and a camera shake. fixedUpdate compares the
 * velocity with the last step's to find knocks, and reads wheel slip for the squeal. A hard knock
 * only sets temblor and amplitud there; update uses them up frame by frame and moves the camera.
 */
#include "sound/impacto.h"

#include <algorithm>
#include <cmath>

#include "platform/services.h"
#include "platform/time.h"

void Impacto::describe(TypeBuilder<Impacto>& t) {
    t.field<&Impacto::RecursoGolpe>("RecursoGolpe")
        .field<&Impacto::RecursoChirrido>("RecursoChirrido")
        .field<&Impacto::Ruedas>("Ruedas")
        .field<&Impacto::umbralGolpe>("umbralGolpe")
        .field<&Impacto::golpeFuerte>("golpeFuerte")
        .field<&Impacto::umbralTemblor>("umbralTemblor")
        .field<&Impacto::limiteDeslice>("limiteDeslice")
        .field<&Impacto::velocidadChirrido>("velocidadChirrido")
        .field<&Impacto::velocidadAnterior>("velocidadAnterior")
        .field<&Impacto::ultimoGolpe>("ultimoGolpe")
        .field<&Impacto::espera>("espera")
        .field<&Impacto::temblor>("temblor")
        .field<&Impacto::amplitud>("amplitud")
        .field<&Impacto::chirrido>("chirrido")
        .field<&Impacto::CuerpoRigido>("CuerpoRigido")
        .field<&Impacto::_Camara>("_Camara");
}

void Impacto::start() {
    if (!CuerpoRigido) CuerpoRigido = getComponent<RigidBody>();
    if (!_Camara) _Camara = scene().findWithTag("MainCamera");
}

void Impacto::fixedUpdate() {
    if (!CuerpoRigido) return;
    const float paso = services().time.fixedDeltaTime();
    const Vec3 v = CuerpoRigido->velocity();
    // Landing from the spawn height is not a crash: only the ground-plane change counts, and the
    // first step has nothing to compare with.
    const Vec3 cambio{v.x - velocidadAnterior.x, 0, v.z - velocidadAnterior.z};
    const float golpe = primerPaso_ ? 0 : cambio.length();
    primerPaso_ = false;
    velocidadAnterior = v;
    // Runs down in every step. While it lasts a further knock neither sounds nor shakes, so a
    // crash spread over a few steps is heard once.
    espera = std::max(0.0f, espera - paso);
    if (golpe >= umbralGolpe && espera <= 0) {
        ultimoGolpe = golpe;
        espera = 0.3f;
        if (RecursoGolpe) {
            // With golpeFuerte at 8, a knock of 2 gives a fuerza of 0.25, so volume 0.44 and pitch
            // 1.04. The lower bound of 0.01 prevents a division by zero.
            const float fuerza = std::clamp(golpe / std::max(golpeFuerte, 0.01f), 0.0f, 1.0f);
            RecursoGolpe->volume = 0.25f + 0.75f * fuerza;
            // A harder knock sounds a little deeper.
            RecursoGolpe->pitch = 1.1f - 0.25f * fuerza;
            RecursoGolpe->play();
        }
        if (golpe >= umbralTemblor) {
            temblor = 0.35f;
            amplitud = std::min(0.35f, 0.04f * golpe);
        }
    }

    float deslice = 0;
    const float rapidez = std::sqrt(v.x * v.x + v.z * v.z);
    if (rapidez >= velocidadChirrido && limiteDeslice > 0) {
        WheelHit hit;
        for (Wheel* w : Ruedas) {
            if (!w || !w->groundHit(hit)) continue;
            // The share by which the worse slip exceeds the limit: at 0.35, a slip of 0.42 gives
            // 0.2 and so a chirrido of 0.4, and 0.525 gives full loudness. Below the limit it is
            // negative and loses to the initial 0.
            const float exceso = std::max(std::fabs(hit.forwardSlip), std::fabs(hit.sidewaysSlip)) / limiteDeslice - 1;
            deslice = std::max(deslice, exceso);
        }
    }
    chirrido = std::clamp(deslice * 2, 0.0f, 1.0f);
    if (RecursoChirrido) {
        RecursoChirrido->volume = chirrido;
        const bool sonando = RecursoChirrido->isPlaying();
        // Starts and stops only on a change, so a continuing squeal is not started anew at each
        // step.
        if (chirrido > 0 && !sonando) RecursoChirrido->play();
        else if (chirrido <= 0 && sonando) RecursoChirrido->stop();
    }
}

void Impacto::update() {
    if (!_Camara) return;
    // Take back last frame's offset before the new one, so the shake never drifts the camera.
    Vec3 nuevo;
    if (temblor > 0) {
        const float dt = services().time.deltaTime();
        temblor = std::max(0.0f, temblor - dt);
        fase_ += dt * 47;
        // Fades linearly over the 0.35 seconds set in fixedUpdate, so the two constants must
        // agree. At the end nuevo is zero, which takes the last offset back.
        const float a = amplitud * (temblor / 0.35f);
        nuevo = Vec3{std::sin(fase_ * 1.3f), std::sin(fase_ * 1.9f + 1), std::sin(fase_ * 1.1f + 2)} * a;
    }
    if (nuevo == desplazado_) return;
    _Camara->setPosition(_Camara->position() - desplazado_ + nuevo);
    desplazado_ = nuevo;
}
