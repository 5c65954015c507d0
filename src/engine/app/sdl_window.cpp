#include "engine/app/sdl_window.h"

#include "engine/render/gl.h"

#include <cstring>

#include "engine/app/key_map.h"
#include "engine/core/engine.h"

namespace {

// Pointer ids for mouse buttons, by SDL button number (1 left, 2 middle, 3 right).
int mousePointerId(int sdlButton) { return sdlButton == SDL_BUTTON_LEFT ? -1 : sdlButton == SDL_BUTTON_RIGHT ? -2 : -3; }

bool drawsIntoMemory(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// SDL reads these attributes when it creates the context, so they come first. Each try sets all
// three, and a second try inherits nothing from a failed one.
bool tryContext(SDL_Window* w, int profile, int major, int minor, SDL_GLContext& out) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
    out = SDL_GL_CreateContext(w);
    return out != nullptr;
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::open(const WindowConfig& c, std::string& error) {
    // Touches arrive as finger events; SDL's imitation mouse clicks would press widgets twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const bool driverChosen = asked && *asked;
    // Without a runtime folder no Wayland compositor can be reached, and asking for one only prints
    // libwayland's complaint about it ahead of our own message.
    const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
    // (A browser has its one driver and no such folder.)
    const bool linux = std::strcmp(SDL_GetPlatform(), "Linux") == 0;
    if (linux && !driverChosen && !(runtime && *runtime)) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    // An off-screen game draws where nobody sees it and runs until killed: a player is pointed at a
    // display instead.
    const char* noDisplay = "no display to show the game on (nothing answers at DISPLAY or WAYLAND_DISPLAY); "
                            "start it from a desktop session, or on a virtual display: xvfb-run -a ./rig run";
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::string why = SDL_GetError();
        bool retried = false;
        if (c.allowOffscreen && !driverChosen) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
            retried = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
        }
        if (!retried) {
            error = driverChosen ? "SDL video: " + why : std::string(noDisplay) + " (SDL: " + why + ")";
            return nullptr;
        }
    }
    if (drawsIntoMemory(SDL_GetCurrentVideoDriver()) && !driverChosen && !c.allowOffscreen) {
        SDL_Quit();
        error = noDisplay;
        return nullptr;
    }
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);  // optional: no controllers is fine
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    w->followFocus_ = c.followFocus;
    w->flushEachFrame_ = drawsIntoMemory(SDL_GetCurrentVideoDriver());
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
    if (c.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (c.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (c.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w->window_ = SDL_CreateWindow(c.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, c.width, c.height, flags);
    if (!w->window_) {
        error = std::string("SDL window: ") + SDL_GetError();
        return nullptr;
    }
    bool ok = c.gles ? tryContext(w->window_, SDL_GL_CONTEXT_PROFILE_ES, 3, 0, w->context_)
                     : tryContext(w->window_, SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, w->context_);
    if (!ok && !c.gles) ok = tryContext(w->window_, SDL_GL_CONTEXT_PROFILE_ES, 3, 0, w->context_);
    if (!ok) {
        error = std::string("no OpenGL 3.3 or GLES 3.0 context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    if (c.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!c.vsync) SDL_GL_SetSwapInterval(0);
    for (int i = 0; i < SDL_NumJoysticks() && !w->pad_; ++i)
        if (SDL_IsGameController(i)) w->pad_ = SDL_GameControllerOpen(i);
    return w;
}

// The context goes before its window, and SDL_Quit comes last because the calls above still need
// SDL running. The null checks cover a window that open gave up on halfway.
SdlWindow::~SdlWindow() {
    if (pad_) SDL_GameControllerClose(pad_);
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

const char* SdlWindow::glRenderer() const { return reinterpret_cast<const char*>(glGetString(GL_RENDERER)); }

int SdlWindow::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int SdlWindow::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

void SdlWindow::swap() {
    // Without a window system nothing takes the frame: the driver would queue every frame's commands
    // (and their memory) until something reads pixels back. A flush has each frame drawn as it ends.
    if (flushEachFrame_) glFlush();
    SDL_GL_SwapWindow(window_);
}

// The desktop full-screen flag includes this bit, so one test covers both kinds of full screen.
bool SdlWindow::fullScreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

void SdlWindow::setMode(int width, int height, bool full) {
    if (width <= 0 || height <= 0) return;
    if (!full) {
        SDL_SetWindowFullscreen(window_, 0);
        SDL_SetWindowSize(window_, width, height);
        if (std::strcmp(SDL_GetCurrentVideoDriver(), "offscreen") == 0) renewOffscreenSurface();
        return;
    }
    // Zero format and refresh rate mean no preference. The conditions below run in order, and the
    // first that fails drops through to desktop full screen.
    SDL_DisplayMode want{0, width, height, 0, nullptr}, got{};
    int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetClosestDisplayMode(display, &want, &got) && SDL_SetWindowDisplayMode(window_, &got) == 0 &&
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) == 0)
        return;
    // No matching mode (or a display that refuses mode changes): cover the desktop instead.
    SDL_SetWindowSize(window_, width, height);
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// SDL's off-screen driver sizes its drawing surface once, when the window is made, and ignores a
// new window size. A fresh window of the new size takes over the same GL context, so every buffer,
// texture and program the renderer holds lives on.
void SdlWindow::renewOffscreenSurface() {
    int w = 0, h = 0;
    // setMode has already set the new size, so this reads the size the fresh window needs.
    SDL_GetWindowSize(window_, &w, &h);
    const Uint32 keep = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN;
    SDL_Window* fresh = SDL_CreateWindow(SDL_GetWindowTitle(window_), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                                         h, SDL_GetWindowFlags(window_) & keep);
    if (!fresh) return;
    // The context moves over before the old window is destroyed. If the move fails, the fresh
    // window is dropped and the context is bound to the old one again, so drawing goes on at the
    // old surface size.
    if (SDL_GL_MakeCurrent(fresh, context_) != 0) {
        SDL_DestroyWindow(fresh);
        SDL_GL_MakeCurrent(window_, context_);
        return;
    }
    SDL_DestroyWindow(window_);
    window_ = fresh;
}

Vec2 SdlWindow::mousePosition(int x, int y) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    // Mouse events come in window units, which can be coarser than pixels. With a 1280x720 window
    // and a 2560x1440 drawable, the top-left position (0, 0) becomes (1, 1439). An empty window
    // gets scale 1, which avoids dividing by zero.
    float sx = ww > 0 ? float(drawableWidth()) / float(ww) : 1, sy = wh > 0 ? float(drawableHeight()) / float(wh) : 1;
    // Pixel centres, flipped so y runs up from the bottom edge.
    return {(float(x) + 0.5f) * sx, float(drawableHeight()) - (float(y) + 0.5f) * sy};
}

// SDL gives fingers as fractions from the top-left: (0.25, 0.25) on 1280x720 becomes (320, 540).
Vec2 SdlWindow::fingerPosition(float x, float y) const {
    return {x * float(drawableWidth()), (1 - y) * float(drawableHeight())};
}

int SdlWindow::touchSlot(SDL_FingerID id, bool allocate) {
    // Entries in fingers_ are not cleared when a finger lifts, so an id counts only while its slot
    // is held. Without that test a reused id could match an old slot.
    for (int i = 0; i < PointerFeed::kTouchSlots; ++i)
        if (pointers_.held(i) && fingers_[std::size_t(i)] == id) return i;
    if (!allocate) return -1;
    int slot = pointers_.freeTouch();
    if (slot >= 0) fingers_[std::size_t(slot)] = id;
    return slot;
}

void SdlWindow::setFocused(bool focused, Engine& engine) {
    // Minimizing can report both a minimize and a lost focus; the second changes nothing. With
    // followFocus_ off, focused_ stays true and the controller keeps working.
    if (focused == focused_ || !followFocus_) return;
    focused_ = focused;
    // Nothing stays held while the player is elsewhere: a pedal held at alt-tab would drive on.
    if (!focused) pointers_.releaseAll(engine);
    engine.setPausedByHost(!focused);
}

void SdlWindow::handleEvent(const SDL_Event& e, Engine& engine) {
    Input& input = engine.input();
    switch (e.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_APP_WILLENTERBACKGROUND: setFocused(false, engine); break;
        case SDL_APP_DIDENTERFOREGROUND: setFocused(true, engine); break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                setFocused(false, engine);
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_RESTORED)
                setFocused(true, engine);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            bool isDown = e.type == SDL_KEYDOWN;
            // The toggle leaves before setKey, so the Return of Alt+Enter is not also passed on as
            // a key press. Ignoring repeats stops a held F11 from flipping back and forth.
            if (isDown && !e.key.repeat &&
                (e.key.keysym.sym == SDLK_F11 || (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)))) {
                SDL_SetWindowFullscreen(window_, fullScreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                break;
            }
            if (!e.key.repeat) input.setKey(keyCodeFromSdl(e.key.keysym.sym), isDown);
            break;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            Vec2 p = mousePosition(e.motion.x, e.motion.y);
            bool any = false;
            // With left and right both held, pointers -1 and -2 each get the move, and the hover
            // call below is skipped.
            for (int id = -1; id >= -3; --id)
                if (pointers_.held(id)) {
                    pointers_.drag(engine, id, p);
                    any = true;
                }
            if (!any) pointers_.drag(engine, -1, p);  // hovering: the mouse moves, nothing drags
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            // Side buttons must stop here, because mousePointerId gives -3 to whatever is not left
            // or right and they would pass for the middle button.
            if (e.button.button != SDL_BUTTON_LEFT && e.button.button != SDL_BUTTON_RIGHT &&
                e.button.button != SDL_BUTTON_MIDDLE)
                break;
            Vec2 p = mousePosition(e.button.x, e.button.y);
            if (e.type == SDL_MOUSEBUTTONDOWN) pointers_.down(engine, mousePointerId(e.button.button), p);
            else pointers_.up(engine, mousePointerId(e.button.button), p);
            break;
        }
        case SDL_FINGERDOWN: {
            int slot = touchSlot(e.tfinger.fingerId, true);
            // A finger that finds no slot is ignored, and so are its later moves and its lift,
            // since touchSlot finds no entry for it.
            if (slot >= 0) pointers_.down(engine, slot, fingerPosition(e.tfinger.x, e.tfinger.y));
            break;
        }
        case SDL_FINGERMOTION: {
            int slot = touchSlot(e.tfinger.fingerId, false);
            if (slot >= 0) pointers_.drag(engine, slot, fingerPosition(e.tfinger.x, e.tfinger.y));
            break;
        }
        case SDL_FINGERUP: {
            int slot = touchSlot(e.tfinger.fingerId, false);
            if (slot >= 0) pointers_.up(engine, slot, fingerPosition(e.tfinger.x, e.tfinger.y));
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device, which is a device index; for a removed one it is an instance
            // id, so the case below compares ids and unplugging another controller leaves this one
            // open.
            if (!pad_) pad_ = SDL_GameControllerOpen(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (pad_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_)) == e.cdevice.which) {
                SDL_GameControllerClose(pad_);
                pad_ = nullptr;
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            // Presses add up until the next poll, so a button pressed and let go within one drain
            // still counts. The bound keeps the shift inside the 32-bit mask.
            if (e.cbutton.button < 32) padFrame_.wentDown |= 1u << e.cbutton.button;
            break;
        default: break;
    }
}

void SdlWindow::pollGamepad(Engine& engine) {
    if (!pad_) {
        // Once the controller is gone, default axes replace its last ones, so a trigger held at
        // unplugging does not stay pressed.
        if (engine.input().driver().connected) engine.input().setPad(PadAxes{});
        padFrame_.wentDown = 0;
        return;
    }
    // The raw range is -32768 to 32767, so full left comes out just past -1; the dead-zone step
    // limits it to -1.
    auto axis = [&](SDL_GameControllerAxis a) { return float(SDL_GameControllerGetAxis(pad_, a)) / 32767.0f; };
    padFrame_.stickX = axis(SDL_CONTROLLER_AXIS_LEFTX);
    padFrame_.leftTrigger = axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    padFrame_.rightTrigger = axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    padFrame_.dpadLeft = SDL_GameControllerGetButton(pad_, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    padFrame_.dpadRight = SDL_GameControllerGetButton(pad_, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    // While unfocused the controller drives nothing.
    if (focused_) feedGamepad(engine.input(), padFrame_);
    else engine.input().setPad(PadAxes{true});
    // Cleared with or without focus, so presses made while the player was elsewhere do not arrive
    // on return.
    padFrame_.wentDown = 0;
}

void SdlWindow::pumpEvents(Engine& engine) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(e, engine);
    // Runs after the drain, so touches and controller presses from this batch reach the engine in
    // the same call.
    pointers_.publishTouches(engine);
    pollGamepad(engine);
}
