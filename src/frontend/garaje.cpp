#include "frontend/garaje.h"

#include <string>

#include "frontend/personalizacion.h"
#include "level/claves.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/rendering.h"
#include "platform/services.h"
#include "platform/widgets.h"

void Garaje::Vehiculo::describe(TypeBuilder<Vehiculo>& t) {
    t.field<&Vehiculo::nombre>("nombre")
        .field<&Vehiculo::Modelo>("Modelo")
        .field<&Vehiculo::precio>("precio")
        .field<&Vehiculo::desbloqueado>("desbloqueado")
        .field<&Vehiculo::_MaterialCuerpo>("_MaterialCuerpo")
        .field<&Vehiculo::_MaterialRin>("_MaterialRin")
        .field<&Vehiculo::potencia>("potencia")
        .field<&Vehiculo::freno>("freno")
        .field<&Vehiculo::torque>("torque")
        .field<&Vehiculo::suspension>("suspension")
        .field<&Vehiculo::agarre>("agarre")
        .field<&Vehiculo::_Nombre>("_Nombre");
}

void Garaje::Trailer::describe(TypeBuilder<Trailer>& t) {
    t.field<&Trailer::nombre>("nombre")
        .field<&Trailer::Modelo>("Modelo")
        .field<&Trailer::precio>("precio")
        .field<&Trailer::desbloqueado>("desbloqueado")
        .field<&Trailer::potencia>("potencia")
        .field<&Trailer::freno>("freno")
        .field<&Trailer::torque>("torque")
        .field<&Trailer::suspension>("suspension")
        .field<&Trailer::agarre>("agarre")
        .field<&Trailer::_Nombre>("_Nombre")
        .field<&Trailer::Ficha>("Ficha");
}

void Garaje::describe(TypeBuilder<Garaje>& t) {
    t.field<&Garaje::_Vehiculo>("_Vehiculo")
        .field<&Garaje::vehiculoActual>("vehiculoActual")
        .field<&Garaje::totalVehiculo>("totalVehiculo")
        .field<&Garaje::VehiculoGenerado>("VehiculoGenerado")
        .field<&Garaje::GeneradoCamion>("GeneradoCamion")
        .field<&Garaje::_Trailer>("_Trailer")
        .field<&Garaje::trailerActual>("trailerActual")
        .field<&Garaje::totalTrailer>("totalTrailer")
        .field<&Garaje::TrailerGenerado>("TrailerGenerado")
        .field<&Garaje::GeneradoTrailer>("GeneradoTrailer")
        .field<&Garaje::tNombre>("tNombre")
        .field<&Garaje::tPotencia>("tPotencia")
        .field<&Garaje::tFreno>("tFreno")
        .field<&Garaje::tTorque>("tTorque")
        .field<&Garaje::tSuspension>("tSuspension")
        .field<&Garaje::tAgarre>("tAgarre")
        .field<&Garaje::tPrecio>("tPrecio")
        .field<&Garaje::vehiculo>("vehiculo")
        .field<&Garaje::trailer>("trailer")
        .field<&Garaje::Comprar>("Comprar")
        .field<&Garaje::Elegir>("Elegir")
        .field<&Garaje::AvisoSinDinero>("AvisoSinDinero")
        .field<&Garaje::cuerpo>("cuerpo")
        .field<&Garaje::rin>("rin")
        .field<&Garaje::_Color>("_Color")
        .field<&Garaje::IconoPintura>("IconoPintura")
        .field<&Garaje::PanelPintura>("PanelPintura")
        .field<&Garaje::FigurasCamion>("FigurasCamion")
        .op<&Garaje::_Siguiente>("_Siguiente")
        .op<&Garaje::_Anterior>("_Anterior")
        .op<&Garaje::_Comprar>("_Comprar")
        .op<&Garaje::_Elegir>("_Elegir")
        .op<&Garaje::_Volver>("_Volver")
        .op<&Garaje::_ElegirColor>("_ElegirColor")
        .op<&Garaje::_CambiaBotonColor>("_CambiaBotonColor")
        .op<&Garaje::_Actualizar>("_Actualizar")
        .op<&Garaje::_Prestacion>("_Prestacion")
        .op<&Garaje::_ModoVehiculo>("_ModoVehiculo")
        .op<&Garaje::_ModoTrailer>("_ModoTrailer")
        .property<&Garaje::colorCuerpo>("colorCuerpo")
        .property<&Garaje::colorRin>("colorRin");
}

// Reads the colour back from the shared material, so it reports what was really painted and not
// the saved colour index. With no truck at the browsed index it returns a default Vec3.
Vec3 Garaje::colorCuerpo() const {
    return hayVehiculo() ? colorDeMaterial(services(), _Vehiculo[std::size_t(vehiculoActual)]._MaterialCuerpo) : Vec3{};
}

Vec3 Garaje::colorRin() const {
    return hayVehiculo() ? colorDeMaterial(services(), _Vehiculo[std::size_t(vehiculoActual)]._MaterialRin) : Vec3{};
}

namespace {
// Widgets the scene leaves unset are skipped, here and in muestra(), so callers pass their
// pointers without checking them.
void pon(Text* t, const std::string& s) {
    if (t) t->setText(s);
}
void muestra(GameObject* o, bool s) {
    if (o) o->setShown(s);
}

// The name label carries the entry's wordings, so a language change re-translates it too.
template <class Entrada>
void nombra(Text* etiqueta, const Entrada& e) {
    if (!etiqueta) return;
    // The translated path needs both the component on the label and wordings in the entry. The
    // list must be replaced before _CargaIdioma() runs, or the label would be loaded from the
    // previous entry's wordings.
    if (auto* t = etiqueta->template getComponent<TraduceTexto>(); t && !e._Nombre.empty()) {
        t->_Idioma = e._Nombre;
        t->_CargaIdioma();
    } else {
        etiqueta->setText(e.nombre);
    }
}

// Trucks and trailers share no base type, so this template relies on both structs naming their
// five figures alike. Renaming one in a single struct breaks the build for that type.
template <class Entrada>
void figuras(const Garaje& g, const Entrada& e) {
    pon(g.tPotencia, std::to_string(e.potencia));
    pon(g.tFreno, std::to_string(e.freno));
    pon(g.tTorque, std::to_string(e.torque));
    pon(g.tSuspension, std::to_string(e.suspension));
    pon(g.tAgarre, std::to_string(e.agarre));
}
}  // namespace

// Opens on the trucks' tab whatever the flags were set to. The totals are taken from the
// catalogues first, since indiceGuardado() needs them to check the stored choices.
void Garaje::start() {
    PreferencesStore& p = services().prefs;
    vehiculo = true;
    trailer = false;
    totalVehiculo = int(_Vehiculo.size());
    totalTrailer = int(_Trailer.size());
    vehiculoActual = indiceGuardado(claves::vehiculoActual, totalVehiculo);
    trailerActual = indiceGuardado(claves::trailerActual, totalTrailer);
    // Ownership comes from the store, so a desbloqueado value set in the scene data is overwritten
    // here. The key is built from the entry's position: reordering the catalogue would hand a
    // saved purchase to another entry.
    for (int i = 0; i < totalVehiculo; ++i)
        _Vehiculo[std::size_t(i)].desbloqueado = p.getInt(claves::numeroPalabra(i, claves::vehiculoDesbloqueado)) == claves::kSi;
    for (int i = 0; i < totalTrailer; ++i)
        _Trailer[std::size_t(i)].desbloqueado = p.getInt(claves::numeroPalabra(i, claves::trailerDesbloqueado)) == claves::kSi;
    _CargaColor();
    _Actualizar();
}

// A stored choice outside the catalogue (a save from a build with more trucks, or a damaged one)
// falls back to the starting entry, which every player owns; the log says so once, as the value is
// written back.
int Garaje::indiceGuardado(std::string_view clave, int total) {
    PreferencesStore& p = services().prefs;
    const int v = p.getInt(clave);
    // An empty catalogue has no entry to fall back to, so the value is returned as it is and
    // nothing is written; hayVehiculo() or hayTrailer() then rejects it. With 5 entries, 0 to 4
    // pass, while 5 or -1 is stored again as 0.
    if (total <= 0 || (v >= 0 && v < total)) return v;
    services().log.write("garaje: stored \"" + std::string(clave) + "\" = " + std::to_string(v) +
                         " is outside the catalogue of " + std::to_string(total) + "; using 0");
    p.setInt(clave, 0);
    return 0;
}

// Returns an index that is valid in _Color as long as the table is not empty, which pintar()
// checks before calling. A value outside the table is replaced by 0 in the store too, so the log
// line is not repeated on the next read.
int Garaje::colorGuardado(const std::string& clave) {
    PreferencesStore& p = services().prefs;
    const int v = p.getInt(clave);
    if (v >= 0 && v < int(_Color.size())) return v;
    services().log.write("garaje: stored \"" + clave + "\" = " + std::to_string(v) +
                         " is outside the colour table; using 0");
    p.setInt(clave, 0);
    return 0;
}

void Garaje::_CargaColor() { pintar(vehiculoActual); }

void Garaje::pintar(int camion) {
    // Stops before the store is touched: with an empty colour table even the fallback index 0
    // would be out of range.
    if (camion < 0 || camion >= int(_Vehiculo.size()) || _Color.empty()) return;
    const Vehiculo& v = _Vehiculo[std::size_t(camion)];
    Rendering& r = services().rendering;
    const int c = colorGuardado(claves::palabraNumero(claves::colorVehiculo, camion));
    const int k = colorGuardado(claves::palabraNumero(claves::colorRin, camion));
    // The colour is set on the material itself, found by name, so whatever shares that material
    // changes with it. An entry with an empty material name keeps that part unpainted.
    if (!v._MaterialCuerpo.empty()) r.sharedMaterial(v._MaterialCuerpo).color = _Color[std::size_t(c)];
    if (!v._MaterialRin.empty()) r.sharedMaterial(v._MaterialRin).color = _Color[std::size_t(k)];
}

// Replaces the model held in `generado`, which is passed by reference so that the caller's own
// pointer is updated.
void Garaje::mostrar(GameObject* plantilla, GameObject* lugar, GameObject*& generado) {
    if (generado) generado->destroy();
    // Cleared before the template check, so an entry without a model leaves a null pointer and not
    // one to the destroyed object.
    generado = nullptr;
    if (!plantilla) return;
    const Vec3 pos = lugar ? lugar->position() : Vec3{};
    const Quat rot = lugar ? lugar->rotation() : Quat{};
    generado = scene().instantiate(*plantilla, pos, rot, lugar);
}

void Garaje::_Actualizar() {
    if (trailer) {
        // One display model at a time: the trailer's tab shows the trailer alone.
        if (VehiculoGenerado) VehiculoGenerado->destroy();
        VehiculoGenerado = nullptr;
        muestra(PanelPintura, false);
        muestra(FigurasCamion, false);
        for (std::size_t i = 0; i < _Trailer.size(); ++i) muestra(_Trailer[i].Ficha, int(i) == trailerActual);
        if (!hayTrailer()) return;
        const Trailer& t = _Trailer[std::size_t(trailerActual)];
        // Trailer rims share the truck's rim material: shown in the colours of the truck that tows.
        pintar(indiceGuardado(claves::vehiculoActual, int(_Vehiculo.size())));
        mostrar(t.Modelo, GeneradoTrailer, TrailerGenerado);
        nombra(tNombre, t);
        // A catalogue: the level hands each truck the trailer its hitch takes.
        pon(tPrecio, std::string());
        muestra(Comprar, false);
        muestra(Elegir, false);
        return;
    }
    if (TrailerGenerado) TrailerGenerado->destroy();
    TrailerGenerado = nullptr;
    muestra(PanelPintura, true);
    muestra(FigurasCamion, true);
    for (const Trailer& t : _Trailer) muestra(t.Ficha, false);
    if (!hayVehiculo()) return;
    const Vehiculo& v = _Vehiculo[std::size_t(vehiculoActual)];
    mostrar(v.Modelo, GeneradoCamion, VehiculoGenerado);
    nombra(tNombre, v);
    pon(tPrecio, v.desbloqueado ? std::string() : std::to_string(v.precio));
    muestra(Comprar, !v.desbloqueado);
    muestra(Elegir, v.desbloqueado);
    _CargaColor();
    _Prestacion();
}

void Garaje::_Prestacion() {
    if (trailer) {
        if (hayTrailer()) figuras(*this, _Trailer[std::size_t(trailerActual)]);
    } else if (hayVehiculo()) {
        figuras(*this, _Vehiculo[std::size_t(vehiculoActual)]);
    }
}

void Garaje::_Siguiente() {
    // A reference, so the step below moves the index of whichever tab is open and leaves the other
    // one alone.
    int& i = trailer ? trailerActual : vehiculoActual;
    const int n = int(trailer ? _Trailer.size() : _Vehiculo.size());
    if (n <= 0) return;
    // Wraps at the end: with 3 entries, index 2 gives 2 + 1 >= 3 and goes to 0.
    i = i + 1 >= n ? 0 : i + 1;
    _Actualizar();
}

void Garaje::_Anterior() {
    int& i = trailer ? trailerActual : vehiculoActual;
    const int n = int(trailer ? _Trailer.size() : _Vehiculo.size());
    if (n <= 0) return;
    // Wraps at the start: with 3 entries, index 0 goes to 2.
    i = i <= 0 ? n - 1 : i - 1;
    _Actualizar();
}

// Buys the browsed entry, not the stored choice. The coins are read from the store at the moment
// of purchase, so changes made elsewhere count.
void Garaje::_Comprar() {
    PreferencesStore& p = services().prefs;
    const int monedas = p.getInt(claves::premium);
    if (trailer) {
        if (!hayTrailer()) return;
        Trailer& t = _Trailer[std::size_t(trailerActual)];
        // Having exactly the price is enough: 500 coins against a price of 500 pass and leave 0. A
        // refusal shows the notice and returns before anything is written.
        if (monedas < t.precio) {
            muestra(AvisoSinDinero, true);
            return;
        }
        // Buying a trailer does not choose it; choosing does.
        p.setInt(claves::premium, monedas - t.precio);
        t.desbloqueado = true;
        p.setInt(claves::numeroPalabra(trailerActual, claves::trailerDesbloqueado), claves::kSi);
    } else {
        if (!hayVehiculo()) return;
        Vehiculo& v = _Vehiculo[std::size_t(vehiculoActual)];
        if (monedas < v.precio) {
            muestra(AvisoSinDinero, true);
            return;
        }
        p.setInt(claves::premium, monedas - v.precio);
        // Unlike a trailer, a bought truck becomes the stored choice at once, without a call to
        // _Elegir().
        p.setInt(claves::vehiculoActual, vehiculoActual);
        v.desbloqueado = true;
        p.setInt(claves::numeroPalabra(vehiculoActual, claves::vehiculoDesbloqueado), claves::kSi);
    }
    // Swapping the buttons directly leaves the display model standing, where _Actualizar() would
    // destroy and rebuild it.
    muestra(Comprar, false);
    muestra(Elegir, true);
}

// Stores the browsed entry as the choice, provided it is unlocked. For a locked one the store
// keeps the earlier choice and the screen is just redrawn.
void Garaje::_Elegir() {
    PreferencesStore& p = services().prefs;
    if (trailer) {
        if (hayTrailer() && _Trailer[std::size_t(trailerActual)].desbloqueado)
            p.setInt(claves::trailerActual, trailerActual);
    } else if (hayVehiculo() &&
               _Vehiculo[std::size_t(vehiculoActual)].desbloqueado) {
        p.setInt(claves::vehiculoActual, vehiculoActual);
    }
    _Actualizar();
}

// Drops whatever was being browsed and goes back to the stored choices on both tabs. The open tab
// stays open, since the flags are not touched.
void Garaje::_Volver() {
    vehiculoActual = indiceGuardado(claves::vehiculoActual, int(_Vehiculo.size()));
    trailerActual = indiceGuardado(claves::trailerActual, int(_Trailer.size()));
    _Actualizar();
}

// `cuerpo` decides whether the colour goes to the body or the rims of the browsed truck. The index
// is saved under a key for that truck, and _CargaColor() then paints from the store, so the save
// has to come first.
void Garaje::_ElegirColor(int colorActual) {
    if (trailer || colorActual < 0 || colorActual >= int(_Color.size())) return;
    const std::string clave = cuerpo ? claves::palabraNumero(claves::colorVehiculo, vehiculoActual)
                                     : claves::palabraNumero(claves::colorRin, vehiculoActual);
    services().prefs.setInt(clave, colorActual);
    _CargaColor();
}

void Garaje::_CambiaBotonColor(Image* icono) {
    cuerpo = !cuerpo;
    // Derived from `cuerpo` so that the two flags stay opposite. Icon 0 goes with the body and
    // icon 1 with the rims.
    rin = !cuerpo;
    if (icono && IconoPintura.size() >= 2) icono->icon = IconoPintura[cuerpo ? 0 : 1];
}

void Garaje::_ModoVehiculo() {
    vehiculo = true;
    trailer = false;
    _Actualizar();
}

void Garaje::_ModoTrailer() {
    // Without trailers the trucks' tab stays open. Both flags must change together, though
    // `trailer` is the one the other methods test.
    if (_Trailer.empty()) return;
    vehiculo = false;
    trailer = true;
    _Actualizar();
}
