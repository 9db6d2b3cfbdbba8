// The catalogue's application with a camera: each F2 read takes a picture of the screen, so
// a test can look at a box while it runs. Helpers read the parts of a message box.
#pragma once

#include "support/headless.h"
#include "tv/platform/memory_terminal.h"
#include "tv/screen.h"
#include "vektaris.h"

#include <string>
#include <vector>

class SnapshotVektaris : public TVektaris {
public:
    SnapshotVektaris()
        : TProgInit(&TVektaris::initStatusLine, &TVektaris::initMenuBar, &TProgram::initDeskTop) {}

    // A screen as code-page-437 bytes, one string per row.
    using Shot = std::vector<std::string>;

    void getEvent(TEvent& e) override {
        TVektaris::getEvent(e);
        if (e.what == evKeyDown && e.keyDown.keyCode == kbF2) {
            auto* t = static_cast<TMemoryTerminal*>(TScreen::terminal());
            Shot shot;
            for (int y = 0; y < t->size().y; y++) {
                std::string row;
                for (int x = 0; x < t->size().x; x++)
                    row += char(t->charAt(x, y));
                shot.push_back(row);
            }
            shots.push_back(shot);
            e.what = evNothing;
        }
    }
    std::vector<Shot> shots;
};

// Where a message box lies on the screen: its desktop bounds (22, 6, 58, 14) one row down.
struct BoxOnScreen {
    explicit BoxOnScreen(const SnapshotVektaris::Shot& shot) : shot(shot) {}

    std::string titleRow() const { return shot[7].substr(22, 36); }
    // A row of the text area, 30 columns.
    std::string textRow(int row) const { return shot[9 + row].substr(25, 30); }
    std::string buttonRow() const { return shot[12].substr(34, 10); }
    // The text as it was given, when it fits the two rows.
    std::string text() const { return trim(textRow(0)) + joiner() + trim(textRow(1)); }

private:
    static std::string trim(const std::string& s) {
        const size_t first = s.find_first_not_of(' ');
        return first == std::string::npos ? ""
                                          : s.substr(first, s.find_last_not_of(' ') - first + 1);
    }
    std::string joiner() const { return trim(textRow(1)).empty() ? "" : " "; }

    SnapshotVektaris::Shot shot;
};

using SnapshotApp = HeadlessApp<SnapshotVektaris>;
