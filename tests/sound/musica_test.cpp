#include <algorithm>
#include <set>

#include "engine/headless/recording_audio.h"
#include "frontend/ajustes.h"
#include "level/game_fixture.h"
#include "sound/audio_manager.h"
#include "sound/reproductor.h"

class MusicaTest : public GameFixture {
protected:
    // The lengths serve the tests: 3 s runs out quickly, while 61 and 207 s exercise the minutes
    // and the zero-padded seconds of the time text, 1:01 and 3:27.
    void SetUp() override {
        game.audio().addClip("uno", 3);
        game.audio().addClip("dos", 61);
        game.audio().addClip("tres", 207);
    }
    // `clips` is a JSON array pasted into the scene as it stands. Either player sits on the same
    // object, so source() works for both.
    void scene(const std::string& clips, bool manager = false) {
        std::string comp = manager ? R"({"type":"AudioManager","listaMusica":)" + clips +
                                         R"(,"textoTituloCancion":"Titulo","textoTiempoCancion":"Tiempo"})"
                                   : R"({"type":"Reproductor","RecursoAudio":"Musica","listaMusica":)" + clips + "}";
        load(R"({"objects":[{"name":"Musica","components":[{"type":"AudioSource"},)" + comp +
             R"(]},{"name":"Titulo","components":[{"type":"Text"}]},{"name":"Tiempo","components":[{"type":"Text"}]}]})");
    }
    RecordingAudioSource& source() { return static_cast<RecordingAudioSource&>(comp<AudioSource>("Musica")); }
};

// The starting clip is drawn at random, so each player is loaded 40 times. With an even draw the
// chance of missing one of three clips is about 3 in ten million, whereas a range that leaves out
// the first or last entry fails at once.
TEST_F(MusicaTest, BothPlayersCanDrawEveryClip) {
    prefs().setReal("volume", 7.5f);
    for (bool manager : {false, true}) {
        std::set<std::string> played;
        for (int load = 0; load < 40; ++load) {
            scene(R"(["uno","dos","tres"])", manager);
            step();
            played.insert(source().clip->name);
        }
        EXPECT_EQ(played, (std::set<std::string>{"uno", "dos", "tres"})) << (manager ? "playlist" : "background");
    }
    // The loop ended on the playlist, so the background player is loaded again. The preference
    // runs to ten: 7.5 becomes a source volume of 0.75.
    scene(R"(["uno","dos","tres"])");
    step();
    EXPECT_FLOAT_EQ(source().volume, 0.75f);
    EXPECT_TRUE(source().isPlaying());
}

// The draw when a clip ends reaches every clip too, the last of the list included.
TEST_F(MusicaTest, EachClipThatEndsDrawsFromTheWholeList) {
    for (const char* c : {"a", "b", "c"}) game.audio().addClip(c, 1);
    scene(R"(["a","b","c"])");
    step();
    std::set<std::string> played;
    for (int i = 0; i < 60; ++i) {
        seconds(1.1);
        played.insert(source().clip->name);
    }
    EXPECT_EQ(played, (std::set<std::string>{"a", "b", "c"}));
}

// tiempo counts down the seconds left of the clip. The 300 paused frames would cover the 3 s clip
// twice over, yet it must not move at all. Once time runs again, 3.1 s takes it past zero, giving
// one stop, one play and a fresh count near 2.9.
TEST_F(MusicaTest, BackgroundPlayerMovesOnWhenTheClipEndsAndStandsStillWhenPaused) {
    scene(R"(["uno"])");
    step();
    auto& r = comp<Reproductor>("Musica");
    EXPECT_NEAR(r.tiempo, 3, 0.05);
    float left = r.tiempo;
    engine().time().setTimeScale(0);
    step(300);
    EXPECT_EQ(r.tiempo, left);
    engine().time().setTimeScale(1);
    source().calls.clear();
    seconds(3.1);
    EXPECT_EQ(source().calls, (std::vector<std::string>{"stop", "play"}));
    EXPECT_GT(r.tiempo, 2.5f);
}

TEST_F(MusicaTest, PlaylistWrapsBothWaysAndShowsTime) {
    scene(R"(["uno","dos","tres"])", true);
    step();
    auto& m = comp<AudioManager>("Musica");
    m.PararMusica();
    // Index 2 is the last entry, so going forward must wrap to 0 and going back must wrap to 2
    // again.
    m.pistaActual = 2;
    m.SiguienteCancion();
    EXPECT_EQ(source().clip->name, "uno");
    m.AnteriorCancion();
    EXPECT_EQ(source().clip->name, "tres");
    EXPECT_EQ(comp<Text>("Titulo").text, "tres");
    source().setTime(65);
    step();
    EXPECT_EQ(comp<Text>("Tiempo").text, "1:05/3:27");
    // The source has to be silent first, because Reproducir does nothing while a clip plays, as
    // checked further down.
    m.PararMusica();
    m.pistaActual = 1;
    source().setTime(0);
    m.Reproducir();  // silent: plays the clip at the index held before the call
    step();
    EXPECT_EQ(source().clip->name, "dos");
    source().setTime(5);
    step();
    EXPECT_EQ(comp<Text>("Tiempo").text, "0:05/1:01");
    auto before = source().calls.size();
    m.Reproducir();  // already playing: nothing changes
    EXPECT_EQ(source().calls.size(), before);
    m.Silenciar();
    m.Silenciar();
    EXPECT_FALSE(source().mute);
}

// The settings' music switch over the menu's background player.
class MusicaApagadaTest : public GameFixture {
protected:
    // The player is disabled in the scene, which leaves starting it to Ajustes. The preferences
    // must be stored before the load so that Ajustes finds the sound switched on.
    void SetUp() override {
        game.audio().addClip("tema", 30);
        prefs().setInt("primerPartida", 5);
        prefs().setInt("sonido", 1);
        load(R"({"objects":[
          {"name":"Ajustes","components":[{"type":"Ajustes","menu":true,"BotonSonido":"Ajustes/Sonido",
            "_Reproductor":"Musica","_Idioma":[{"nombre":"es","nombreSonido":["No","Si"]}]}],
           "children":[{"name":"Sonido","children":[{"name":"Titulo"},{"name":"Valor","components":[{"type":"Text"}]}]}]},
          {"name":"Musica","components":[{"type":"AudioSource"},
            {"type":"Reproductor","enabled":false,"RecursoAudio":"Musica","listaMusica":["tema"]}]}]})",
             "Menu");
        step();
    }
    RecordingAudioSource& source() { return static_cast<RecordingAudioSource&>(comp<AudioSource>("Musica")); }
    Ajustes& ajustes() { return comp<Ajustes>("Ajustes"); }
    // Resuming is recorded as "unPause" and so does not count as a play.
    long plays() { return std::count(source().calls.begin(), source().calls.end(), "play"); }
};

// The 30 s clip plays for 10 s, is silent for 60 and then has about 20 left, so the second play
// falls within the last 21 s. A countdown that kept running while switched off would expire during
// the silence and add a play too early.
TEST_F(MusicaApagadaTest, OffMeansNoClipStartsUntilSwitchedOnAgain) {
    ASSERT_TRUE(source().isPlaying());
    ASSERT_EQ(plays(), 1);
    seconds(10);
    ajustes()._Sonido();
    ASSERT_EQ(prefs().getInt("sonido"), 0);
    seconds(60);  // two clip lengths
    EXPECT_FALSE(source().isPlaying());
    EXPECT_EQ(plays(), 1);
    EXPECT_EQ(comp<Text>("Ajustes/Sonido/Valor").text, "No");

    ajustes()._Sonido();
    EXPECT_TRUE(source().isPlaying());  // the paused clip goes on where it stopped
    EXPECT_EQ(source().calls.back(), "unPause");
    seconds(21);  // about 20 s of it were left
    EXPECT_EQ(plays(), 2);
    EXPECT_TRUE(source().isPlaying());
}
