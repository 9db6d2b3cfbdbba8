// A headless application on the memory terminal, for tests of views and flows.
#pragma once

#include "support/events.h"
#include "support/screen_shot.h"
#include "tv/platform/memory_terminal.h"
#include "tv/program.h"
#include "tv/screen.h"

#include <memory>
#include <string>
#include <vector>

// Builds T (a TProgram kind) over a fresh memory terminal and takes it down again.
template <class T> class HeadlessApp {
public:
    explicit HeadlessApp(int width = 80, int height = 25) {
        auto terminal = std::make_unique<TMemoryTerminal>(width, height);
        term = terminal.get();
        TScreen::install(std::move(terminal));
        app = new T();
    }
    ~HeadlessApp() {
        TObject::destroy(app);
        TScreen::close();
    }
    HeadlessApp(const HeadlessApp&) = delete;
    HeadlessApp& operator=(const HeadlessApp&) = delete;

    // Paints what changed and shows it on the memory terminal.
    void repaint() {
        TScreen::invalidate();
        TScreen::update(app);
    }
    std::string line(int y) {
        repaint();
        return term->line(y);
    }
    // Routes an event through the application, as its event loop would; the event as the
    // views left it.
    TEvent send(TEvent e) {
        app->handleEvent(e);
        return e;
    }
    void send(const std::vector<TEvent>& events) {
        for (const TEvent& e : events)
            send(e);
    }
    // Runs the script's events through the application until it holds no more.
    void runScript() {
        while (term->pending() > 0) {
            TEvent e;
            app->getEvent(e);
            app->handleEvent(e);
        }
    }
    // The screen after a repaint.
    ScreenShot screen() {
        repaint();
        return ScreenShot(*term);
    }
    // A view's text, all its rows or row y, and the attributes of row y.
    std::string text(TView* v) { return screen().text(onScreen(v, {{0, 0}, v->size})); }
    std::string text(TView* v, int y) { return screen().text(onScreen(v, rowOf(v, y))); }
    std::vector<int> attrs(TView* v, int y) { return screen().attrs(onScreen(v, rowOf(v, y))); }
    int attrAt(TView* v, int x, int y) {
        const TPoint g = v->makeGlobal({x, y});
        return screen().attrAt(g.x, g.y);
    }

    TMemoryTerminal* term;
    T* app;

private:
    static TRect rowOf(TView* v, int y) { return {0, y, v->size.x, y + 1}; }
    static TRect onScreen(TView* v, const TRect& r) {
        const TPoint a = v->makeGlobal(r.a);
        return {a, a + (r.b - r.a)};
    }
};

// An application that takes a picture of the screen each time it reads F2 (and drops the
// key), so that a test can look at a modal view while it runs.
template <class Base> class ShotOnF2 : public Base {
public:
    ShotOnF2() : TProgInit(&Base::initStatusLine, &Base::initMenuBar, &Base::initDeskTop) {}

    void getEvent(TEvent& e) override {
        Base::getEvent(e);
        if (e.what == evKeyDown && e.keyDown.keyCode == kbF2) {
            shots.emplace_back(*static_cast<TMemoryTerminal*>(TScreen::terminal()));
            e.what = evNothing;
        }
    }
    std::vector<ScreenShot> shots;
};

// The key on which ShotOnF2 takes a picture, as one step of a script.
inline TEvent shot() { return key(kbF2); }

// Runs the events through the application, then takes a last picture, which also lets a
// command that the last event posted arrive.
template <class Base> void play(HeadlessApp<ShotOnF2<Base>>& h, const Events& events) {
    script(h.term, events);
    script(h.term, {shot()});
    h.runScript();
}
