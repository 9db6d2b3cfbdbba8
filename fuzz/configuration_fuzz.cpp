// The configuration file: random text read at start-up, against the C library's "%d %d".
#include "app/vektaris.h"
#include "private_directory.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
void check(bool condition) {
    if (!condition)
        std::abort();
}

// Values the read must leave alone when the text gives no number for them.
constexpr short seriesBefore = 1;
constexpr short episodeBefore = 0x1234;

// True when every number in the text has few enough digits for "%d" to be defined on it.
bool numbersFitInInt(const uint8_t* data, size_t size) {
    size_t digits = 0;
    for (size_t i = 0; i < size; i++) {
        digits = std::isdigit(data[i]) ? digits + 1 : 0;
        if (digits > 9)
            return false;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static PrivateDirectory directory("configuration-fuzz");
    FILE* file = std::fopen("vektaris.cfg", "wb");
    check(file != nullptr);
    check(std::fwrite(data, 1, size, file) == size);
    check(std::fclose(file) == 0);

    Series_Selection = seriesBefore;
    current_episode = episodeBefore;
    Initialize();
    check(Series_Selection >= 1 && Series_Selection <= 5);

    if (numbersFitInInt(data, size)) {
        int series = seriesBefore, episode = episodeBefore;
        file = std::fopen("vektaris.cfg", "r");
        check(file != nullptr);
        const int read = std::fscanf(file, "%d %d", &series, &episode);
        std::fclose(file);
        const short expectedSeries = read >= 1 ? short(series) : seriesBefore;
        check(Series_Selection ==
              (expectedSeries >= 1 && expectedSeries <= 5 ? expectedSeries : 1));
        check(current_episode == (read == 2 ? short(episode) : episodeBefore));
    }

    Reset_Catalogue_State();
    return 0;
}
