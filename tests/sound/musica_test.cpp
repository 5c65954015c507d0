#include "engine/headless/recording_audio.h"
#include "level/game_fixture.h"
#include "sound/audio_manager.h"
#include "sound/reproductor.h"

class MusicaTest : public GameFixture {
protected:
    void SetUp() override {
        game.audio().addClip("uno", 3);
        game.audio().addClip("dos", 61);
        game.audio().addClip("tres", 207);
    }
    void scene(const std::string& clips, bool manager = false) {
        std::string comp = manager ? R"({"type":"AudioManager","listaMusica":)" + clips +
                                         R"(,"textoTituloCancion":"Titulo","textoTiempoCancion":"Tiempo"})"
                                   : R"({"type":"Reproductor","RecursoAudio":"Musica","listaMusica":)" + clips + "}";
        load(R"({"objects":[{"name":"Musica","components":[{"type":"AudioSource"},)" + comp +
             R"(]},{"name":"Titulo","components":[{"type":"Text"}]},{"name":"Tiempo","components":[{"type":"Text"}]}]})");
    }
    RecordingAudioSource& source() { return static_cast<RecordingAudioSource&>(comp<AudioSource>("Musica")); }
};

TEST_F(MusicaTest, BackgroundPlayerNeverDrawsTheLastClip) {
    prefs().setReal("volume", 7.5f);
    std::set<std::string> played;
    for (int seed = 0; seed < 40; ++seed) {
        scene(R"(["uno","dos","tres"])");
        step();
        played.insert(source().clip->name);
    }
    EXPECT_EQ(played, (std::set<std::string>{"uno", "dos"}));
    EXPECT_FLOAT_EQ(source().volume, 0.75f);
    EXPECT_TRUE(source().isPlaying());
}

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
    m.pistaActual = 2;
    m.SiguienteCancion();
    EXPECT_EQ(source().clip->name, "uno");
    m.AnteriorCancion();
    EXPECT_EQ(source().clip->name, "tres");
    EXPECT_EQ(comp<Text>("Titulo").text, "tres");
    source().setTime(65);
    step();
    EXPECT_EQ(comp<Text>("Tiempo").text, "1:05/3:27");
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
