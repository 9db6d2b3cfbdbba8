// The least a curses program does to show one full screen like the catalogue's first one: a
// menu bar, a shaded desktop, a box with the version line and a status line. It is the
// yardstick for the catalogue's start-up; then each key it reads is echoed into a field of
// the box, the yardstick for a character typed into the catalogue's fields.
#include <clocale>
#include <curses.h>

namespace {

enum Pair : short { desktopPair = 1, barPair = 2 };

void fillRow(int y, int x, int width, const wchar_t* glyph) {
    for (int i = 0; i < width; i++)
        mvaddwstr(y, x + i, glyph);
}

void drawBox(int left, int top, int width, int height) {
    attrset(COLOR_PAIR(barPair) | A_BOLD);
    mvaddwstr(top, left, L"╔");
    fillRow(top, left + 1, width - 2, L"═");
    addwstr(L"╗");
    for (int y = top + 1; y < top + height - 1; y++) {
        mvaddwstr(y, left, L"║");
        attrset(COLOR_PAIR(barPair));
        fillRow(y, left + 1, width - 2, L" ");
        attrset(COLOR_PAIR(barPair) | A_BOLD);
        addwstr(L"║");
    }
    mvaddwstr(top + height - 1, left, L"╚");
    fillRow(top + height - 1, left + 1, width - 2, L"═");
    addwstr(L"╝");
    attrset(COLOR_PAIR(barPair));
    mvaddstr(top + 4, left + 15, "The Vektaris");
    mvaddstr(top + 5, left + 14, "Database Library");
    mvaddstr(top + 7, left + 12, "Version 1.0");
}

} // namespace

int main() {
    std::setlocale(LC_CTYPE, "");
    initscr();
    raw();
    noecho();
    curs_set(0);
    start_color();
    init_pair(desktopPair, COLOR_BLUE, COLOR_WHITE);
    init_pair(barPair, COLOR_BLACK, COLOR_WHITE);
    const int width = COLS;
    const int height = LINES;
    attrset(COLOR_PAIR(barPair));
    fillRow(0, 0, width, L" ");
    mvaddstr(0, 2, "=  Series  Episode  Reports");
    attrset(COLOR_PAIR(desktopPair));
    for (int y = 1; y < height - 1; y++)
        fillRow(y, 0, width, L"░");
    attrset(COLOR_PAIR(barPair));
    fillRow(height - 1, 0, width, L" ");
    mvaddstr(height - 1, 1, "Alt-X Exit");
    drawBox(17, 1, 48, 20);
    refresh();
    attrset(COLOR_PAIR(desktopPair));
    for (int key, x = 20; (key = getch()) != ERR; x++) {
        mvaddch(10, x, chtype(key & 0x7F));
        refresh();
    }
    endwin();
    return 0;
}
