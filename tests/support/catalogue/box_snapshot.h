// The catalogue's application with a camera (each F2 read takes a picture of the screen), and
// a reader of the parts of a catalogue message box on a screen.
#pragma once

#include "app/vektaris.h"
#include "support/headless.h"
#include "support/screen_shot.h"

#include <string>
#include <vector>

using SnapshotVektaris = ShotOnF2<TVektaris>;
using SnapshotApp = HeadlessApp<SnapshotVektaris>;

// Where a message box lies on the screen: its desktop bounds (22, 6, 58, 14) one row down.
class BoxOnScreen {
public:
    explicit BoxOnScreen(const ScreenShot& shot) : shot(shot) {}

    std::string titleRow() const { return shot.text(22, 7, 36); }
    // A row of the text area, 30 columns.
    std::string textRow(int row) const { return shot.text(25, 9 + row, 30); }
    std::string buttonRow() const { return shot.text(34, 12, 10); }
    // The text as it was given, when it fits the two rows.
    std::string text() const {
        return trim(textRow(0), {" "}) + joiner() + trim(textRow(1), {" "});
    }
    // The title right of the close icon and the two text rows, each without the blanks and
    // the frame's double lines at its ends: "Title: first row|second row".
    std::string summary() const {
        const std::vector<std::string> edges{" ", "═"};
        return trim(shot.text(27, 7, 29), edges) + ": " + trim(textRow(0), edges) + "|" +
               trim(textRow(1), edges);
    }

private:
    static std::string trim(std::string s, const std::vector<std::string>& edges) {
        for (bool trimmed = true; trimmed;) {
            trimmed = false;
            for (const std::string& edge : edges) {
                if (s.size() >= edge.size() && s.compare(0, edge.size(), edge) == 0) {
                    s.erase(0, edge.size());
                    trimmed = true;
                }
                if (s.size() >= edge.size() &&
                    s.compare(s.size() - edge.size(), edge.size(), edge) == 0) {
                    s.erase(s.size() - edge.size());
                    trimmed = true;
                }
            }
        }
        return s;
    }
    std::string joiner() const { return trim(textRow(1), {" "}).empty() ? "" : " "; }

    ScreenShot shot;
};
