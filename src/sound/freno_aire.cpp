#include "sound/freno_aire.h"

void FrenoAire::describe(TypeBuilder<FrenoAire>& t) {
    t.field<&FrenoAire::RecursoFreno>("RecursoFreno")
        .field<&FrenoAire::Sonido>("Sonido")
        .field<&FrenoAire::CuerpoRigido>("CuerpoRigido")
        .field<&FrenoAire::velocidadMinima>("velocidadMinima")
        .field<&FrenoAire::velocidadParada>("velocidadParada")
        .field<&FrenoAire::enMarcha>("enMarcha");
}

void FrenoAire::start() {
    if (!CuerpoRigido) CuerpoRigido = getComponent<RigidBody>();
}

void FrenoAire::fixedUpdate() {
    if (!CuerpoRigido) return;
    const Vec3 v = CuerpoRigido->velocity();
    const float rapidez = Vec3{v.x, 0, v.z}.length();
    if (rapidez > velocidadMinima) enMarcha = true;
    if (!enMarcha || rapidez >= velocidadParada) return;
    enMarcha = false;
    if (!RecursoFreno || !Sonido) return;
    RecursoFreno->setClip(Sonido);
    RecursoFreno->loop = false;
    RecursoFreno->play();
}
