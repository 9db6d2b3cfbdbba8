// A headless application on the memory terminal, for tests of views and flows.
#pragma once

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
    // Row y of a view as code-page-437 bytes, and the row's attributes.
    std::string viewRow(TView* v, int y) {
        repaint();
        TPoint g = v->makeGlobal({0, y});
        std::string s;
        for (int x = 0; x < v->size.x; x++)
            s += char(term->charAt(g.x + x, g.y));
        return s;
    }
    std::vector<uchar> viewAttrs(TView* v, int y) {
        repaint();
        TPoint g = v->makeGlobal({0, y});
        return term->attrs(g.x, g.y, v->size.x);
    }

    TMemoryTerminal* term;
    T* app;
};
