#pragma once
// Every service a component can reach, handed out by its scene.
class GameTime;
class SceneLoader;
class PreferencesStore;
class Input;
class Log;
class Random;
class Application;
class Physics;
class Audio;
class Rendering;
class Widgets;

struct Services {
    GameTime& time;
    SceneLoader& scenes;
    PreferencesStore& prefs;
    Input& input;
    Log& log;
    Random& random;
    Application& app;
    Physics& physics;
    Audio& audio;
    Rendering& rendering;
    Widgets& widgets;
};
