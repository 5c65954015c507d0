#pragma once
// Application services: quality, display mode, web links, quitting.
#include <string_view>

class Application {
public:
    virtual ~Application() = default;
    virtual void setQualityLevel(int level, bool applyExpensiveChanges) = 0;
    virtual int qualityLevel() const = 0;
    virtual int qualityLevelCount() const = 0;
    virtual void setResolution(int width, int height, bool fullScreen) = 0;
    // Only http and https addresses are opened; anything else is refused with a log line.
    virtual void openUrl(std::string_view url) = 0;
    virtual void quit() = 0;
};

// True for an address this game may hand to the system browser.
bool isOpenableUrl(std::string_view url);
