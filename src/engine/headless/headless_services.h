/*
 * Stores settings, opened addresses, materials and sky values in memory in place of a real window
 * and renderer. The application and widget values are public fields, so a test can read or preset
 * them directly, while rendering state is reached through its lookup methods.
 */
#pragma once
// Headless stand-ins for the window's services: they keep what they are told so tests can look.
#include <map>
#include <string>
#include <vector>

#include "platform/app.h"
#include "platform/log.h"
#include "platform/rendering.h"
#include "platform/widgets.h"

class HeadlessApp final : public Application {
public:
    // The log is held by reference and must outlive this object.
    explicit HeadlessApp(Log& log) : log_(log) {}
    void setQualityLevel(int level, bool) override {
        // Levels outside 0 to 3 are ignored and the current one stays.
        if (level >= 0 && level < qualityLevelCount()) quality = level;
    }
    int qualityLevel() const override { return quality; }
    int qualityLevelCount() const override { return 4; }
    void setResolution(int w, int h, bool fs) override {
        width = w;
        height = h;
        fullScreen = fs;
    }
    void openUrl(std::string_view url) override {
        // A refused address is logged without its text and is not added to openedUrls; an accepted
        // one is recorded, not opened.
        if (!isOpenableUrl(url)) {
            log_.write("refused to open a web address that is not http or https");
            return;
        }
        openedUrls.emplace_back(url);
    }
    void quit() override { quitRequested = true; }

    int quality = 2;
    int width = 1280, height = 720;
    bool fullScreen = false;
    bool quitRequested = false;
    std::vector<std::string> openedUrls;

private:
    Log& log_;
};

class HeadlessRendering final : public Rendering {
public:
    Material& sharedMaterial(std::string_view name) override {
        auto it = materials_.find(name);
        // Created on first use with the asked name. Map elements do not move, so a returned
        // reference stays valid as further materials are added.
        if (it == materials_.end()) it = materials_.emplace(std::string(name), Material{std::string(name), {}}).first;
        return it->second;
    }
    void setSkyFloat(std::string_view p, float v) override { sky_[std::string(p)] = v; }
    float skyFloat(std::string_view p) const override {
        // The transparent comparator lets find take the string_view without building a string; a
        // value that was not set reads as 0.
        auto it = sky_.find(p);
        return it == sky_.end() ? 0 : it->second;
    }

private:
    std::map<std::string, Material, std::less<>> materials_;
    std::map<std::string, float, std::less<>> sky_;
};

class HeadlessWidgets final : public Widgets {
public:
    Vec2 screenSize() const override { return size; }
    Vec2 size{1280, 720};
};
