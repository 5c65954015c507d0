/*
 * Sets each text from the language index in the preferences, and switches that index for a whole
 * object tree. The store is the one source of the choice: _CargaIdioma takes no language, so
 * whoever changes it must save first and reload the texts after.
 */
#include "frontend/traduce_texto.h"

#include "common/language.h"
#include "platform/prefs.h"
#include "platform/services.h"
#include "platform/widgets.h"

void TraduceTexto::Idioma::describe(TypeBuilder<Idioma>& t) {
    t.field<&Idioma::nombre>("nombre").field<&Idioma::traduccion>("traduccion");
}

void TraduceTexto::describe(TypeBuilder<TraduceTexto>& t) {
    t.field<&TraduceTexto::_Idioma>("_Idioma").op<&TraduceTexto::_CargaIdioma>("_CargaIdioma");
}

void TraduceTexto::_CargaIdioma() {
    // The lookup falls back to the first record, so there must be one.
    if (_Idioma.empty()) return;
    Text* texto = getComponent<Text>();
    if (!texto) return;
    const int idioma = services().prefs.getInt(kLanguagePrefKey);
    texto->setText(recordOrFirst(_Idioma, idioma).traduccion);
}

void retraducir(GameObject& raiz) {
    std::vector<TraduceTexto*> textos;
    raiz.getComponentsInChildren(textos, true);
    for (TraduceTexto* t : textos) t->_CargaIdioma();
}

void Traductor::describe(TypeBuilder<Traductor>& t) { t.op<&Traductor::_EligeIdioma>("_EligeIdioma"); }

void Traductor::_EligeIdioma(int idiomaActual) {
    // Collected before the store changes, in the order the texts are applied.
    std::vector<TraduceTexto*> textos;
    gameObject().getComponentsInChildren(textos, false);
    gameObject().getComponentsInChildren(textos, true);
    // Has to come before the loop, since each text reads the new index back from the store.
    services().prefs.setInt(kLanguagePrefKey, idiomaActual);
    for (TraduceTexto* t : textos) t->_CargaIdioma();
}
