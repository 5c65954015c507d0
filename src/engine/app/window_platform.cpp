#include "engine/app/window_platform.h"

#include <SDL2/SDL.h>
#include <stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/headless/fake_physics.h"
#include "engine/headless/recording_audio.h"
#include "engine/scene/platform_registry.h"
#include "engine/store/sqlite_store.h"

std::unique_ptr<WindowPlatform> WindowPlatform::create(const WindowOptions& o,
                                                       const std::function<void(Registry&)>& registerGame,
                                                       std::unique_ptr<PhysicsBackend> physics, std::string& error,
                                                       const AudioFactory& audio) {
    std::unique_ptr<WindowPlatform> p(new WindowPlatform(o.echoLog));
    p->window_ = SdlWindow::open(o.window, error);
    if (!p->window_) return nullptr;
    if (!p->renderer_.init(error)) return nullptr;
    std::string fontError;
    if (!p->widgets_.init(SdfAtlas::fontCandidates(o.fontPath), error, fontError)) return nullptr;
    if (!fontError.empty()) p->log_.write((p->widgets_.atlas().hasFont() ? "text: " : "text is not drawn: ") + fontError);
    p->renderer_.setQuality(o.quality);
    p->app_ = std::make_unique<SdlApplication>(*p->window_, p->renderer_, p->log_);

    std::unique_ptr<SqliteStore> store =
        o.memoryPrefs ? SqliteStore::openInMemory(p->log_)
                      : SqliteStore::open(o.prefsPath.empty() ? SqliteStore::defaultPath() : o.prefsPath, p->log_);
    // The log says why; the player, who may not see it, is told once, where a window shows it.
    if (!o.memoryPrefs && store && !store->persistent()) {
        std::fprintf(stderr, "rigpark: progress cannot be saved this session\n");
        SDL_SetWindowTitle(p->window_->handle(), (o.window.title + " - progress cannot be saved").c_str());
    }
    p->prefs_ = std::move(store);
    p->random_.reseed(o.seed);
    p->physics_ = physics ? std::move(physics) : std::make_unique<FakePhysics>();

    registerPlatformComponents(p->registry_);
    WindowPlatform* self = p.get();
    if (audio) p->audio_ = audio(p->log_, p->registry_, [self](std::function<void()> task) { self->afterFirstFrame(std::move(task)); });
    if (!p->audio_) {
        auto recording = std::make_unique<RecordingAudio>();
        std::string clips = o.assetsDir + "/audio/clips.json", clipError;
        if (std::error_code ec; std::filesystem::exists(clips, ec) && !recording->loadClipTable(clips, clipError)) p->log_.write(clipError);
        RecordingAudio::registerComponents(p->registry_);
        p->audio_ = std::move(recording);
    }
    p->physics_->registerComponents(p->registry_);
    if (registerGame) registerGame(p->registry_);

    p->engine_ = std::make_unique<Engine>(
        p->registry_, o.assetsDir,
        Backends{*p->prefs_, p->log_, p->random_, *p->app_, *p->audio_, p->renderer_, p->screen_, *p->physics_});
    p->engine_->gatherInput = [self] {
        self->screen_.size = {float(self->window_->drawableWidth()), float(self->window_->drawableHeight())};
        self->window_->pumpEvents(*self->engine_);
    };
    p->engine_->afterStep = [self] {
        if (Scene* s = self->engine_->scene()) self->renderer_.afterStep(*s);
    };
    p->engine_->draw = [self](float alpha) { self->draw(alpha); };
    return p;
}

WindowPlatform::~WindowPlatform() {
    // The scene's components go before the back ends they live on, and GL objects before the context.
    engine_.reset();
}

void WindowPlatform::draw(float alpha) {
    int w = window_->drawableWidth(), h = window_->drawableHeight();
    if (w <= 0 || h <= 0) return;  // minimised
    lastAlpha_ = alpha;
    Scene* scene = engine_->scene();
    const ScaledView view = renderer_.draw(scene, alpha, w, h, true);
    if (view.texture) widgets_.drawOver(view, scene, w, h);
    else widgets_.draw(scene, w, h);
    if (captureWanted_) {
        captureWanted_ = false;
        capture_.resize(std::size_t(w) * std::size_t(h) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, capture_.data());
        // The window's alpha channel means nothing; a screenshot is opaque.
        for (std::size_t i = 3; i < capture_.size(); i += 4) capture_[i] = 255;
        captureW_ = w;
        captureH_ = h;
    }
}

void WindowPlatform::frame(float realDelta) {
    if (frameShown_ && !afterFirstFrame_.empty()) {
        // A task may hand over more; those wait for the next frame.
        std::vector<std::function<void()>> tasks;
        tasks.swap(afterFirstFrame_);
        for (auto& task : tasks) task();
    }
    engine_->frame(realDelta);
    window_->swap();
    frameShown_ = true;
}

namespace {

void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    auto* bytes = static_cast<unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// stb's own file writer ignores a short write, so a full disk would leave a truncated image and
// report success: the bytes are encoded in memory and every step of writing them is checked.
bool writeWholeFile(const std::string& path, const std::vector<unsigned char>& bytes, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    int problem = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) problem = errno;
    if (std::fflush(f) != 0 && !problem) problem = errno;
    if (std::fclose(f) != 0 && !problem) problem = errno;
    if (!problem) return true;
    error = "cannot write " + path + ": " + std::strerror(problem);
    std::error_code ec;
    // Only a plain file is taken back; a device (or anything else) is left as it was.
    if (std::filesystem::is_regular_file(path, ec)) std::filesystem::remove(path, ec);
    return false;
}

}  // namespace

bool WindowPlatform::saveCapturePng(const std::string& path, std::string& error) const {
    if (capture_.empty()) {
        error = "no frame was captured";
        return false;
    }
    std::vector<unsigned char> png;
    stbi_flip_vertically_on_write(1);
    int ok = stbi_write_png_to_func(appendBytes, &png, captureW_, captureH_, 4, capture_.data(), captureW_ * 4);
    stbi_flip_vertically_on_write(0);
    if (!ok) {
        error = "cannot encode the image for " + path;
        return false;
    }
    return writeWholeFile(path, png, error);
}

bool WindowPlatform::screenshotNow(const std::string& path, std::string& error) {
    captureWanted_ = true;
    draw(lastAlpha_);
    if (captureWanted_) {
        captureWanted_ = false;
        error = "nothing to capture: the window has no size (minimised?)";
        return false;
    }
    return saveCapturePng(path, error);
}

// The window manager may refuse a size (a tiling desktop); a script must not go on believing it.
bool WindowPlatform::resize(int width, int height, std::string& error) {
    window_->setMode(width, height, false);
    screen_.size = {float(window_->drawableWidth()), float(window_->drawableHeight())};
    // In window units: on a high-density display the drawable has more pixels than that.
    int w = 0, h = 0;
    SDL_GetWindowSize(window_->handle(), &w, &h);
    if (w != width || h != height) {
        error = "the window is " + std::to_string(w) + "x" + std::to_string(h) + ", not the " + std::to_string(width) +
                "x" + std::to_string(height) + " asked for";
        return false;
    }
    return true;
}
