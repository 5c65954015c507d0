/*
 * Checks translation in two ways: the behaviour of the components in a small scene, and the
 * completeness of the wordings in the game's own JSON assets. In the scene, a text takes its
 * wording from the stored language index when it starts, and the translator changes the texts
 * below it and stores the new index. The asset check runs no game: it walks the parsed objects and
 * gathers every fault before failing, so one run reports them all.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "frontend/traduce_texto.h"
#include "level/game_fixture.h"
#include "platform/widgets.h"

namespace {
// The text starts as "?", which is none of the wordings, so a word seen later must have come from
// the translation.
std::string texto(const std::string& nombre, const std::string& wordings) {
    return R"({"name":")" + nombre + R"(","components":[{"type":"Text","text":"?"},{"type":"TraduceTexto","_Idioma":[)" +
           wordings + "]}]}";
}
// The position in this list is the language index: 0 gives Hola, 1 Hello, 2 Olá and 3 Bonjour.
const std::string kCuatro =
    R"({"traduccion":"Hola"},{"traduccion":"Hello"},{"traduccion":"Olá"},{"traduccion":"Bonjour"})";

// A translator over a shown text and a text inside a hidden window, and one text outside it.
std::string escena() {
    // Corto has just two wordings, for the case of a language it has no record of.
    return R"({"objects":[
      {"name":"Raiz","components":[{"type":"Traductor"}],"children":[
        )" + texto("Visible", kCuatro) + R"(,
        {"name":"Ventana","shown":false,"children":[)" + texto("Oculto", kCuatro) + R"(]},
        )" + texto("Corto", R"({"traduccion":"Sí"},{"traduccion":"Yes"})") + R"(]},
      )" + texto("Fuera", kCuatro) + R"(]})";
}
}  // namespace

class TraduceTextoTest : public GameFixture {
protected:
    Scene& arranca() {
        Scene& s = load(escena());
        step();
        return s;
    }
    std::string muestra(const std::string& path) { return comp<Text>(path).text; }
    void elige(int idioma) { comp<Traductor>("Raiz")._EligeIdioma(idioma); }
};

TEST_F(TraduceTextoTest, StartShowsTheStoredLanguage) {
    // Stored before the load, because the texts read it as they start. Index 2 is the third
    // wording, and Fuera shows it too although no translator lies above it.
    prefs().setInt("idioma", 2);
    arranca();
    EXPECT_EQ(muestra("Raiz/Visible"), "Olá");
    EXPECT_EQ(muestra("Fuera"), "Olá");
}

TEST_F(TraduceTextoTest, TranslatorReachesHiddenTextsBelowItAndStoresTheIndex) {
    arranca();
    // With nothing stored the texts opened on index 0, which is why Fuera still shows Hola after
    // this choice.
    elige(3);
    EXPECT_EQ(prefs().getInt("idioma"), 3);
    EXPECT_EQ(muestra("Raiz/Visible"), "Bonjour");
    EXPECT_EQ(muestra("Raiz/Ventana/Oculto"), "Bonjour");
    EXPECT_EQ(muestra("Fuera"), "Hola") << "outside the translator: next scene load";
    // Choosing the current language again must change nothing.
    elige(3);
    EXPECT_EQ(muestra("Raiz/Ventana/Oculto"), "Bonjour");
    // The next load of the scene starts in the stored language everywhere.
    arranca();
    EXPECT_EQ(muestra("Fuera"), "Bonjour");
}

TEST_F(TraduceTextoTest, LanguageWithNoRecordShowsTheFirst) {
    arranca();
    // Corto has indices 0 and 1, so these are the first index past the end, one far past it and
    // one below zero. Each has to fall back to wording 0.
    for (int idioma : {2, 99, -1}) {
        elige(idioma);
        EXPECT_EQ(muestra("Raiz/Corto"), "Sí") << idioma;
    }
    // A valid choice still works after the bad ones, so the fallback does not stick.
    elige(1);
    EXPECT_EQ(muestra("Raiz/Corto"), "Yes");
}

// Every text a player can read, in both scenes and every template, carries its four wordings.
namespace {
constexpr std::size_t kIdiomas = 4;

// True if the text holds a letter. Bytes from 0x80 up belong to non-ASCII characters in UTF-8 and
// count as letters, so "Olá" passes while "12:30" or "?" needs no wordings. The unsigned type
// keeps those bytes from turning negative, which `isalpha` does not allow.
bool legible(const std::string& s) {
    for (unsigned char c : s)
        if (std::isalpha(c) || c >= 0x80) return true;
    return false;
}

// Checks one object and then its children, passing the path down so that a fault names its place
// in the tree. Faults are added to `faltas` rather than asserted, so the walk goes on after the
// first.
void revisa(const nlohmann::json& o, const std::string& ruta, std::vector<std::string>& faltas) {
    if (!o.is_object()) return;
    const std::string aqui = ruta + "/" + o.value("name", std::string("?"));
    if (auto c = o.find("components"); c != o.end() && c->is_array()) {
        const nlohmann::json* texto = nullptr;
        const nlohmann::json* traduce = nullptr;
        for (auto& comp : *c) {
            if (comp.value("type", "") == "Text") texto = &comp;
            if (comp.value("type", "") == "TraduceTexto") traduce = &comp;
        }
        // A text component without a `text` field counts as empty and is skipped.
        const std::string s = texto ? texto->value("text", std::string()) : std::string();
        if (texto && legible(s)) {
            if (!traduce) {
                faltas.push_back(aqui + ": \"" + s + "\" has no wordings");
            } else {
                const auto& rec = (*traduce)["_Idioma"];
                if (!rec.is_array() || rec.size() != kIdiomas) {
                    faltas.push_back(aqui + ": \"" + s + "\" needs " + std::to_string(kIdiomas) + " wordings");
                } else {
                    // Wording 0 must equal the text in the file.
                    if (rec[0].value("traduccion", "") != s) faltas.push_back(aqui + ": language 0 differs from the text");
                    for (auto& r : rec)
                        if (r.value("traduccion", "").empty()) faltas.push_back(aqui + ": an empty wording");
                }
            }
        }
    }
    if (auto ch = o.find("children"); ch != o.end() && ch->is_array())
        for (auto& h : *ch) revisa(h, aqui, faltas);
}
}  // namespace

TEST(TextosDelJuego, EveryReadableTextHasFourWordings) {
    namespace fs = std::filesystem;
    std::vector<fs::path> ficheros;
    for (auto& e : fs::recursive_directory_iterator(fs::path(RIGPARK_ASSETS))) {
        if (!e.is_regular_file() || e.path().extension() != ".json") continue;
        const std::string p = e.path().generic_string();
        // Test templates and audio data are not held to this rule. `generic_string` gives forward
        // slashes on every platform, so these searches match everywhere.
        if (p.find("/templates/test/") != std::string::npos || p.find("/audio/") != std::string::npos) continue;
        ficheros.push_back(e.path());
    }
    // Guards against an empty pass: with too few files found, the checks below would succeed
    // without having looked at anything.
    ASSERT_GE(ficheros.size(), 3u);
    std::vector<std::string> faltas;
    std::size_t textos = 0;
    for (auto& f : ficheros) {
        std::ifstream in(f);
        nlohmann::json j = nlohmann::json::parse(in);
        const std::string nombre = f.filename().string();
        // A scene keeps its objects in a list, while any other file is taken as one root object.
        if (j.contains("objects"))
            for (auto& o : j["objects"]) revisa(o, nombre, faltas);
        else
            revisa(j, nombre, faltas);
        // Adds 0 or 1 per file, so `textos` counts the files with a translated text and not the
        // texts.
        textos += std::string(j.dump()).find("\"TraduceTexto\"") != std::string::npos;
    }
    EXPECT_GE(textos, 2u) << "both scenes carry translated texts";
    std::string todo;
    for (auto& f : faltas) todo += f + "\n";
    EXPECT_TRUE(faltas.empty()) << todo;
}
