// The whole program on a headless screen, driven by random scripts of keys, clicks and
// resizes, from start-up with a random configuration and series file to the final save.
#include "app/series_commands.h"
#include "app/vektaris.h"
#include "files/series_file.h"
#include "private_directory.h"
#include "records/catalogue_state.h"
#include "records/episode_pool.h"
#include "records/series.h"
#include "tv/platform/memory_terminal.h"
#include "tv/screen.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {
void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "app_script_fuzz: %s\n", what);
        std::abort();
    }
}

// The fuzz input, read a byte at a time; zeros once it is used up.
class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : data(data), size(size) {}
    uint8_t next() { return at < size ? data[at++] : 0; }
    bool empty() const { return at >= size; }

private:
    const uint8_t* data;
    size_t size;
    size_t at = 0;
};

// The keys the program and its dialogs answer to.
const ushort keys[] = {
    kbAltA,      kbAltB,     kbAltC,     kbAltD,  kbAltE,  kbAltF, kbAltG, kbAltH,  kbAltI,
    kbAltJ,      kbAltK,     kbAltL,     kbAltM,  kbAltN,  kbAltO, kbAltP, kbAltQ,  kbAltR,
    kbAltS,      kbAltT,     kbAltU,     kbAltV,  kbAltW,  kbAltX, kbAltY, kbAltZ,  kbAltSpace,
    kbF10,       kbTab,      kbShiftTab, kbEnter, kbEsc,   kbUp,   kbDown, kbLeft,  kbRight,
    kbHome,      kbEnd,      kbPgUp,     kbPgDn,  kbIns,   kbDel,  kbBack, kbCtrlY, kbCtrlLeft,
    kbCtrlRight, kbCtrlPgUp, kbCtrlPgDn, kbF1,    kbCtrlM,
};
constexpr int keyCount = int(sizeof keys / sizeof keys[0]);

// The editors' own keys: the clipboard, word and prefix keys of the fields and the abstract.
const ushort editingKeys[] = {
    kbCtrlIns, kbShiftIns, kbShiftDel, kbCtrlDel, kbCtrlBack, kbAltBack, kbCtrlHome, kbCtrlEnd,
    kbCtrlK,   kbCtrlQ,    kbCtrlU,    kbCtrlT,   kbCtrlO,    kbCtrlB,   kbCtrlC,    kbCtrlH,
    kbCtrlS,   kbCtrlD,    kbCtrlR,    kbCtrlE,   kbCtrlX,    kbCtrlA,   kbCtrlF,    kbCtrlG,
};
constexpr int editingKeyCount = int(sizeof editingKeys / sizeof editingKeys[0]);

// Steps after the fixed keys; each takes the bytes it names.
enum Step {
    typeChar = keyCount, // one byte
    typeText,            // a length, then that many bytes
    shiftKey,            // a key's index
    mouseClick,          // x, y
    mouseDoubleClick,    // x, y
    mousePress,          // x, y
    mouseDrag,           // x, y
    mouseRelease,        // x, y
    mouseRightClick,     // x, y
    screenResize,        // width, height
    editingKey,          // an editing key's index, then whether Shift is held
    stepKinds
};

constexpr size_t maxSteps = 400;
constexpr int maxWidth = 100, maxHeight = 40;

// Any code-page-437 character but a path separator, so that a typed file name stays here.
char typedFrom(uint8_t b) {
    const char c = char(0x20 + b % (0xFF - 0x20));
    return c == '/' || c == 0x7F ? '_' : c;
}

struct Screen {
    int width, height;
};

// Fills the terminal's script from the input: at most maxSteps steps.
void script(Bytes& in, TMemoryTerminal& term, Screen screen) {
    TPoint lastPress{0, 0};
    int held = 0;
    for (size_t n = 0; n < maxSteps && !in.empty(); n++) {
        const int kind = in.next() % stepKinds;
        if (kind < keyCount) {
            term.key(keys[kind], keys[kind] == kbShiftTab ? kbLeftShift : 0);
            continue;
        }
        switch (kind) {
        case typeChar: term.key(uchar(typedFrom(in.next()))); break;
        case typeText:
            for (int i = in.next() % 16; i > 0; i--)
                term.key(uchar(typedFrom(in.next())));
            break;
        case shiftKey: term.key(keys[in.next() % keyCount], kbLeftShift); break;
        case editingKey: {
            const ushort code = editingKeys[in.next() % editingKeyCount];
            term.key(code, in.next() % 2 ? kbLeftShift : 0);
            break;
        }
        case screenResize:
            screen.width = 1 + in.next() % maxWidth;
            screen.height = 1 + in.next() % maxHeight;
            term.resize(screen.width, screen.height);
            break;
        default: {
            const int x = in.next() % screen.width, y = in.next() % screen.height;
            if (kind == mouseClick) {
                term.click(x, y);
            } else if (kind == mouseDoubleClick) {
                term.doubleClick(x, y);
            } else if (kind == mousePress) {
                term.mouse(evMouseDown, x, y);
                lastPress = {x, y};
                held++;
            } else if (kind == mouseDrag) {
                term.mouse(evMouseMove, x, y);
            } else if (kind == mouseRelease) {
                term.mouse(evMouseUp, x, y, 0);
                held = std::max(held - 1, 0);
            } else {
                term.mouse(evMouseDown, x, y, mbRightButton);
                term.mouse(evMouseUp, x, y, 0);
            }
        }
        }
    }
    // Whatever is open then, this leaves it and the program. A button held down keeps a
    // view tracking the mouse, which takes no keys: the hand lets go first, once for each
    // press, as a terminal reports them.
    for (; held > 0; held--)
        term.mouse(evMouseUp, std::min(lastPress.x, screen.width - 1),
                   std::min(lastPress.y, screen.height - 1), 0);
    for (int round = 0; round < 4; round++) {
        for (int i = 0; i < 10; i++)
            term.key(kbEsc);
        term.key(kbAltX);
    }
}

using Image = std::array<unsigned char, episodeImageSize>;

std::vector<Image> imagesOf(const Vekt_Episode* p) {
    std::vector<Image> images;
    for (; p; p = p->next) {
        images.emplace_back();
        Encode_Episode(*p, images.back().data());
    }
    return images;
}

int32_t numberOf(const Image& image) {
    Vekt_Episode e;
    Decode_Episode(image.data(), e);
    return e.episode_no;
}

// A series file, written as the input says: none, or up to seven records, each a number, a
// byte that fills it, and a run of bytes put at a place in it. A nonzero fill leaves no text
// field terminated.
void writeSeries(Bytes& in, const char* name) {
    const uint8_t shape = in.next();
    if (shape & 8)
        return;
    std::string file;
    for (int count = shape % 8; count > 0; count--) {
        Image image;
        const int8_t number = int8_t(in.next());
        image.fill(in.next());
        const size_t at = in.next() * 3 % episodeDataSize;
        for (size_t n = in.next() % 32, i = at; n > 0 && i < episodeDataSize; n--, i++)
            image[i] = in.next();
        const int32_t wide = number;
        std::memcpy(image.data(), &wide, sizeof wide);
        std::fill(image.begin() + episodeDataSize, image.end(), 0);
        file.append(reinterpret_cast<const char*>(image.data()), image.size());
    }
    FILE* f = std::fopen(name, "wb");
    check(f != nullptr, "cannot write the series file");
    check(std::fwrite(file.data(), 1, file.size(), f) == file.size(), "short series write");
    check(std::fclose(f) == 0, "cannot close the series file");
}

void writeText(const char* name, const char* text) {
    FILE* f = std::fopen(name, "w");
    check(f != nullptr && std::fputs(text, f) >= 0 && std::fclose(f) == 0,
          "cannot write the configuration");
}

// What a series file holds once read back: the list's records by number, equal numbers in
// the reverse of their order in the file.
std::vector<Image> readBack(const std::vector<Image>& written) {
    std::vector<Image> order(written.rbegin(), written.rend());
    std::stable_sort(order.begin(), order.end(),
                     [](const Image& a, const Image& b) { return numberOf(a) < numberOf(b); });
    return order;
}

// The series file holds the records given, in their order.
void checkSaved(int series, const std::vector<Image>& records) {
    const Series_Entry* file = Series_Of(series);
    check(file != nullptr, "a series without a file was current");
    Vekt_Episode* list = nullptr;
    Vekt_Episode* last = nullptr;
    check(Read_Series_File(file->file_name, &list, &last) == Read_Result::loaded,
          "a saved series does not load");
    check(imagesOf(list) == readBack(records), "a saved series loads back different records");
    Free_Episodes(list);
}

// The program with its commands watched: every save checked, the list checked after each
// command (not while one runs).
class TWatchedVektaris : public TVektaris {
public:
    TWatchedVektaris()
        : TProgInit(&TVektaris::initStatusLine, &TVektaris::initMenuBar, &TProgram::initDeskTop) {}

    void handleEvent(TEvent& event) override {
        const ushort command = event.what == evCommand ? event.message.command : 0;
        const bool saves = command == SaveDB || command == Change_Series;
        const int series = Series_Selection;
        const std::vector<Image> before = saves ? imagesOf(strt) : std::vector<Image>();
        if (command == ChangeEpisode)
            editedInPlace = true;
        flowsRunning++;
        TVektaris::handleEvent(event);
        flowsRunning--;
        if (saves && Last_Load != Series_Load::part_of_the_file)
            checkSaved(series, before);
        if (command == LoadDB)
            editedInPlace = false;
        if (flowsRunning == 0)
            checkList();
    }

    void checkList() const {
        const Vekt_Episode* last = nullptr;
        bool working = Working_Episode == nullptr;
        for (const Vekt_Episode* p = strt; p; last = p, p = p->next) {
            check(editedInPlace || !last || last->episode_no <= p->episode_no,
                  "the list is out of number order");
            working = working || p == Working_Episode;
        }
        check(lst == last, "the list's tail is not its last record");
        check(working, "the working episode is not in the list");
        check(Series_Of(Series_Selection) != nullptr, "a series without files is current");
    }

    // Set once a record may have been renumbered in place, until the next load.
    bool editedInPlace = false;
    // Events handled inside a command, such as the focus moving to an error box its dialog
    // opens, come here while its flow is half done: the list is checked only between commands.
    int flowsRunning = 0;
};

void removeFilesHere() {
    for (const auto& entry : std::filesystem::directory_iterator("."))
        std::filesystem::remove_all(entry.path());
}

} // namespace

// Bytes: the screen's width and height; the configuration (0: none; 1 to 5: that series;
// 6, 7: unusable texts); a series file for the configured series; then the script.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static PrivateDirectory directory("app-fuzz");
    removeFilesHere();
    Bytes in(data, size);
    const Screen screen{1 + in.next() % maxWidth, 1 + in.next() % maxHeight};
    const char* const texts[] = {"9 3", "x 7"};
    const int configured = in.next() % (seriesCount + 3);
    if (Is_Series(configured))
        writeText("vektaris.cfg", (std::to_string(configured) + " 0").c_str());
    else if (configured > seriesCount)
        writeText("vektaris.cfg", texts[configured - seriesCount - 1]);
    writeSeries(in, Series_Of(Is_Series(configured) ? configured : 1)->file_name);

    auto terminal = std::make_unique<TMemoryTerminal>(screen.width, screen.height);
    script(in, *terminal, screen);
    TScreen::install(std::move(terminal));

    // As main runs it.
    TWatchedVektaris* app = new TWatchedVektaris;
    try {
        Initialize();
        app->about();
        app->load(Series_Selection);
        app->checkList();
        app->run();
        for (;;) {
            const int series = Series_Selection;
            const std::vector<Image> records = imagesOf(strt);
            if (app->save(series)) {
                checkSaved(series, records);
                break;
            }
            if (Quit_Without_Saving())
                break;
            app->run();
        }
        Save_Configuration();
    } catch (const TScriptExhausted&) {
        check(false, "Esc and Alt-X did not end the program");
    }
    check(Episode_List.Episodes.collection == nullptr, "the chooser's titles were kept");
    TObject::destroy(app);
    TScreen::close();
    Reset_Catalogue_State();
    return 0;
}
