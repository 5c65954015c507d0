#include "frontend/ajustes.h"

#include <algorithm>
#include <string>

#include "common/language.h"
#include "frontend/garaje.h"
#include "frontend/traduce_texto.h"
#include "level/claves.h"
#include "level/elegir_nivel.h"
#include "level/niveles.h"
#include "platform/app.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/services.h"
#include "platform/time.h"
#include "platform/widgets.h"
#include "sound/reproductor.h"

// Each list holds one option's labels in this language, and an option's index selects the entry,
// so the order of the entries is what a stored number means.
void Ajustes::Idioma::describe(TypeBuilder<Idioma>& t) {
    t.field<&Idioma::nombre>("nombre")
        .field<&Idioma::nombreCalidad>("nombreCalidad")
        .field<&Idioma::nombreSonido>("nombreSonido")
        .field<&Idioma::nombreIdioma>("nombreIdioma")
        .field<&Idioma::nombreControl>("nombreControl")
        .field<&Idioma::nombreMarcha>("nombreMarcha")
        .field<&Idioma::nombreFantasma>("nombreFantasma");
}

// Registers the fields and, through op, the operations under text names. A new option needs its
// button, index, total and operation added here as well.
void Ajustes::describe(TypeBuilder<Ajustes>& t) {
    t.field<&Ajustes::_Idioma>("_Idioma")
        .field<&Ajustes::menu>("menu")
        .field<&Ajustes::VentanaCarga>("VentanaCarga")
        .field<&Ajustes::BotonCalidad>("BotonCalidad")
        .field<&Ajustes::calidadActual>("calidadActual")
        .field<&Ajustes::totalCalidad>("totalCalidad")
        .field<&Ajustes::ancho>("ancho")
        .field<&Ajustes::alto>("alto")
        .field<&Ajustes::BotonSonido>("BotonSonido")
        .field<&Ajustes::sonidoActual>("sonidoActual")
        .field<&Ajustes::totalSonido>("totalSonido")
        .field<&Ajustes::_Reproductor>("_Reproductor")
        .field<&Ajustes::BotonIdioma>("BotonIdioma")
        .field<&Ajustes::idiomaActual>("idiomaActual")
        .field<&Ajustes::totalIdioma>("totalIdioma")
        .field<&Ajustes::BotonControl>("BotonControl")
        .field<&Ajustes::controlActual>("controlActual")
        .field<&Ajustes::totalControl>("totalControl")
        .field<&Ajustes::BotonMarcha>("BotonMarcha")
        .field<&Ajustes::marchaActual>("marchaActual")
        .field<&Ajustes::totalMarcha>("totalMarcha")
        .field<&Ajustes::_ElegirNivel>("_ElegirNivel")
        .field<&Ajustes::_Garaje>("_Garaje")
        .field<&Ajustes::TutorialCamara>("TutorialCamara")
        .field<&Ajustes::BotonFantasma>("BotonFantasma")
        .field<&Ajustes::fantasmaActual>("fantasmaActual")
        .field<&Ajustes::totalFantasma>("totalFantasma")
        .op<&Ajustes::_Calidad>("_Calidad")
        .op<&Ajustes::_Sonido>("_Sonido")
        .op<&Ajustes::_IdiomaSiguiente>("_IdiomaSiguiente")
        .op<&Ajustes::_Control>("_Control")
        .op<&Ajustes::_Marcha>("_Marcha")
        .op<&Ajustes::_Fantasma>("_Fantasma")
        .op<&Ajustes::_EstableceIdioma>("_EstableceIdioma")
        .op<&Ajustes::_Resolucion>("_Resolucion")
        .op<&Ajustes::_ActualizarUI>("_ActualizarUI")
        .op<&Ajustes::_Activar>("_Activar")
        .op<&Ajustes::_Desactivar>("_Desactivar")
        .op<&Ajustes::_DesAct>("_DesAct")
        .op<&Ajustes::_CargarNivel>("_CargarNivel")
        .op<&Ajustes::_AbrirEnlace>("_AbrirEnlace")
        .op<&Ajustes::_Salir>("_Salir");
}

namespace {
// The value label of an option button is its second child.
void etiqueta(GameObject* boton, const std::vector<std::string>& nombres, int indice) {
    // An index outside the list leaves the old label standing. The sign is tested before the
    // conversion to size_t, where a negative number would become huge.
    if (!boton || indice < 0 || indice >= int(nombres.size())) return;
    if (GameObject* hijo = boton->child(1))
        if (Text* t = hijo->getComponent<Text>()) t->setText(nombres[std::size_t(indice)]);
}

// Written so that no stored value, however large, can overflow.
int siguiente(int actual, int total) { return actual < 0 || actual >= total - 1 ? 0 : actual + 1; }
}  // namespace

// A language index beyond the records still labels the buttons, in the first language.
const Ajustes::Idioma* Ajustes::idiomaVigente() const {
    // Null just when there are no language records at all, so callers test the pointer and not the
    // index.
    return _Idioma.empty() ? nullptr : &recordOrFirst(_Idioma, idiomaActual);
}

// The order matters: first-run values must be stored before cargarOpciones() reads them, and the
// labels need the indices it sets.
void Ajustes::start() {
    _ConfiguracionInicial();
    cargarOpciones();
    _ActualizarUI();
}

void Ajustes::_ConfiguracionInicial() {
    PreferencesStore& p = services().prefs;
    if (p.getInt(claves::primerPartida) != claves::kHecho) {
        const int vehiculo = _Garaje ? _Garaje->vehiculoActual : 0;
        const int trailer = _Garaje ? _Garaje->trailerActual : 0;
        p.setInt(claves::numeroPalabra(vehiculo, claves::vehiculoDesbloqueado), claves::kSi);
        p.setInt(claves::numeroPalabra(trailer, claves::trailerDesbloqueado), claves::kSi);
        // The starting truck costs nothing: this writes 0 coins and shows its choose button.
        if (_Garaje) _Garaje->_Comprar();

        p.setInt(claves::nivelActual, 0);
        p.setInt(claves::nivelDisponible, 1);
        p.setInt(claves::calidad, 2);
        p.setInt(claves::sonido, 1);
        p.setInt(claves::idioma, 0);
        p.setInt(claves::control, 0);
        p.setInt(claves::marcha, 0);
        p.setReal(claves::volume, 7.5f);
        p.setInt(claves::vehiculoActual, 0);
        p.setInt(claves::trailerActual, 0);
        p.setInt(claves::volverEscenario, 0);

        Random& r = services().random;
        // One pair per level button; the driving scene, which has no level window, gives every level one.
        const int niveles = _ElegirNivel ? int(_ElegirNivel->BotonNivel.size()) : kNiveles;
        for (int n = 0; n < niveles; ++n) {
            p.setReal(claves::palabraNumero(claves::minuto, n), r.range(2.0f, 4.0f));
            p.setReal(claves::palabraNumero(claves::segundo, n), r.range(1.0f, 59.0f));
        }
        // Last, so a set-up cut short runs again in full.
        p.setInt(claves::primerPartida, claves::kHecho);
    }

    if (!menu && p.getInt(claves::tutorial) != claves::kHecho) {
        if (TutorialCamara) TutorialCamara->setShown(true);
        p.setInt(claves::tutorial, claves::kHecho);
    }
}

// The label lists of the language current now fix the option counts for the rest of the scene.
void Ajustes::cargarOpciones() {
    PreferencesStore& p = services().prefs;
    if (!menu) {
        // The driving scene has no labels; the platform knows how many quality levels exist.
        calidadActual = indiceGuardado(claves::calidad, services().app.qualityLevelCount());
        sonidoActual = p.getInt(claves::sonido);
        idiomaActual = p.getInt(claves::idioma);
        controlActual = p.getInt(claves::control);
        marchaActual = p.getInt(claves::marcha);
        fantasmaActual = p.getInt(claves::sinFantasma);
        services().app.setQualityLevel(calidadActual, false);
        return;
    }

    // A language with no records is shown in the first one, as every translated text shows it.
    idiomaActual = indiceGuardado(claves::idioma, int(_Idioma.size()), true);
    if (const Idioma* i = idiomaVigente()) {
        totalCalidad = int(i->nombreCalidad.size());
        totalSonido = int(i->nombreSonido.size());
        totalControl = int(i->nombreControl.size());
        totalMarcha = int(i->nombreMarcha.size());
        totalFantasma = int(i->nombreFantasma.size());
    }
    totalIdioma = int(_Idioma.size());
    calidadActual = indiceGuardado(claves::calidad, totalCalidad);
    sonidoActual = indiceGuardado(claves::sonido, totalSonido);
    controlActual = indiceGuardado(claves::control, totalControl);
    marchaActual = indiceGuardado(claves::marcha, totalMarcha);
    fantasmaActual = indiceGuardado(claves::sinFantasma, totalFantasma);

    services().app.setQualityLevel(calidadActual, false);
    if (sonidoActual == 1 && _Reproductor) _Reproductor->setEnabled(true);
}

// A stored index outside its list (an edited or damaged save) is brought to the nearest end and
// written back, so the driving scene and later starts read a valid value and the log says it once.
int Ajustes::indiceGuardado(std::string_view clave, int total, bool alPrimero) {
    PreferencesStore& p = services().prefs;
    const int v = p.getInt(clave);
    if (total <= 0 || (v >= 0 && v < total)) return v;
    const int c = alPrimero ? 0 : std::clamp(v, 0, total - 1);
    services().log.write("ajustes: stored \"" + std::string(clave) + "\" = " + std::to_string(v) +
                         " is outside 0.." + std::to_string(total - 1) + "; using " + std::to_string(c));
    p.setInt(clave, c);
    return c;
}

// Rewrites the six option labels. The language is read from the preferences again, so a new one
// must be stored before this is called; the other indices come from the members.
void Ajustes::_ActualizarUI() {
    if (!menu) return;
    idiomaActual = services().prefs.getInt(claves::idioma);
    const Idioma* i = idiomaVigente();
    if (!i) return;
    etiqueta(BotonCalidad, i->nombreCalidad, calidadActual);
    etiqueta(BotonSonido, i->nombreSonido, sonidoActual);
    etiqueta(BotonIdioma, i->nombreIdioma, idiomaActual);
    etiqueta(BotonControl, i->nombreControl, controlActual);
    etiqueta(BotonMarcha, i->nombreMarcha, marchaActual);
    etiqueta(BotonFantasma, i->nombreFantasma, fantasmaActual);
}

// With three labels the index runs 0, 1, 2, 0. An empty list gives 0, and etiqueta() then changes
// nothing. The new level takes effect at once as well as being saved.
void Ajustes::_Calidad() {
    calidadActual = siguiente(calidadActual, totalCalidad);
    services().prefs.setInt(claves::calidad, calidadActual);
    services().app.setQualityLevel(calidadActual, false);
    if (const Idioma* i = idiomaVigente()) etiqueta(BotonCalidad, i->nombreCalidad, calidadActual);
}

// Cycles the sound state and acts on the player for states 0 and 1; any further state is saved and
// labelled but leaves the player alone.
void Ajustes::_Sonido() {
    sonidoActual = siguiente(sonidoActual, totalSonido);
    services().prefs.setInt(claves::sonido, sonidoActual);
    if (_Reproductor) {
        AudioSource* audio = _Reproductor->RecursoAudio;
        if (sonidoActual == 0) {
            // Off stays off: a player left on would start its next clip when this one's time is up.
            _Reproductor->setEnabled(false);
            // Paused rather than stopped, so that unPause() below picks the clip up where it was.
            if (audio) audio->pause();
        } else if (sonidoActual == 1) {
            _Reproductor->setEnabled(true);
            if (audio) audio->unPause();
        }
    }
    if (const Idioma* i = idiomaVigente()) etiqueta(BotonSonido, i->nombreSonido, sonidoActual);
}

// Steps to the next language record. The preference is written before aplicarIdioma(), which ends
// up reading it back.
void Ajustes::_IdiomaSiguiente() {
    idiomaActual = siguiente(idiomaActual, totalIdioma);
    services().prefs.setInt(claves::idioma, idiomaActual);
    aplicarIdioma();
}

void Ajustes::_EstableceIdioma(int idioma) {
    idiomaActual = idioma >= 0 && idioma < int(_Idioma.size()) ? idioma : 0;
    services().prefs.setInt(claves::idioma, idiomaActual);
    aplicarIdioma();
}

// Translates the texts again from this object, then the option labels. The language button is
// labelled here separately because _ActualizarUI() returns early outside the menu.
void Ajustes::aplicarIdioma() {
    retraducir(gameObject());
    if (const Idioma* i = idiomaVigente()) etiqueta(BotonIdioma, i->nombreIdioma, idiomaActual);
    _ActualizarUI();
}

// Saves and relabels, with nothing to apply here: the choice is just stored under its key.
void Ajustes::_Control() {
    controlActual = siguiente(controlActual, totalControl);
    services().prefs.setInt(claves::control, controlActual);
    if (const Idioma* i = idiomaVigente()) etiqueta(BotonControl, i->nombreControl, controlActual);
}

void Ajustes::_Marcha() {
    marchaActual = siguiente(marchaActual, totalMarcha);
    services().prefs.setInt(claves::marcha, marchaActual);
    if (const Idioma* i = idiomaVigente()) etiqueta(BotonMarcha, i->nombreMarcha, marchaActual);
}

// Saved under the key sinFantasma, the same one cargarOpciones() reads, so the label order decides
// which index means what.
void Ajustes::_Fantasma() {
    fantasmaActual = siguiente(fantasmaActual, totalFantasma);
    services().prefs.setInt(claves::sinFantasma, fantasmaActual);
    if (const Idioma* i = idiomaVigente()) etiqueta(BotonFantasma, i->nombreFantasma, fantasmaActual);
}

// Translates a resolution number into a size. For a number other than 1 or 2 it returns false and
// leaves both outputs untouched.
bool Ajustes::tamanoResolucion(int resolucion, int& ancho, int& alto) {
    if (resolucion == 1) {
        ancho = 1280;
        alto = 720;
        return true;
    }
    if (resolucion == 2) {
        ancho = 1920;
        alto = 1080;
        return true;
    }
    return false;
}

void Ajustes::_Resolucion(int resolucion) {
    services().prefs.setInt(claves::resolucion, resolucion);
    // The result can be ignored because an unknown number leaves ancho and alto as they were, and
    // that size is then requested again.
    tamanoResolucion(resolucion, ancho, alto);
    services().app.setResolution(ancho, alto, true);
}

// This and the two operations below accept a null object and do nothing.
void Ajustes::_Activar(GameObject* objeto) {
    if (objeto) objeto->setShown(true);
}

void Ajustes::_Desactivar(GameObject* objeto) {
    if (objeto) objeto->setShown(false);
}

// Flips the object's own shown flag, whatever its ancestors show.
void Ajustes::_DesAct(GameObject* objeto) {
    if (objeto) objeto->setShown(!objeto->shown());
}

void Ajustes::_CargarNivel(std::string nombre) {
    // Shown before the load is requested, so the loading window is already on when the scene
    // change begins.
    if (VentanaCarga) VentanaCarga->setShown(true);
    services().scenes.loadScene(nombre);
}

void Ajustes::_AbrirEnlace(std::string enlace) { services().app.openUrl(enlace); }

void Ajustes::_Salir() { services().app.quit(); }
