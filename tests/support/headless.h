// A headless application on the memory terminal, for tests of views and flows.
#pragma once

#include "tv/platform/memory_terminal.h"
#include "tv/program.h"
#include "tv/screen.h"

#include <memory>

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

    TMemoryTerminal* term;
    T* app;
};
