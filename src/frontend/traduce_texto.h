#pragma once
// Translatable texts: a text element that carries its wording in every language and shows the one
// of the saved language; and the translator, which switches the language for every such text below
// its own object, hidden windows included.
#include <string>
#include <vector>

#include "platform/scene.h"

class TraduceTexto : public Component {
public:
    static constexpr const char* kTypeName = "TraduceTexto";
    static void describe(TypeBuilder<TraduceTexto>& t);

    struct Idioma {
        static constexpr const char* kTypeName = "TraduceTexto.Idioma";
        static void describe(TypeBuilder<Idioma>& t);
        std::string nombre;
        std::string traduccion;
    };

    std::vector<Idioma> _Idioma = std::vector<Idioma>(4);

    // At awake too, so a text in a window that has never been shown already reads right.
    void awake() override { _CargaIdioma(); }
    void start() override { _CargaIdioma(); }
    // Shows the saved language's wording; an index with no record shows the first language.
    void _CargaIdioma();
};

// Re-applies the saved language to every translatable text below `raiz`, hidden ones included.
void retraducir(GameObject& raiz);

class Traductor : public Component {
public:
    static constexpr const char* kTypeName = "Traductor";
    static void describe(TypeBuilder<Traductor>& t);

    void _EligeIdioma(int idiomaActual);
};
