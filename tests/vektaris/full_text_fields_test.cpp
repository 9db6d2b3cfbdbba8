// Texts from a file that fill their fields without a NUL: kept byte for byte until edited,
// and every use ends at the end of the field.
#include "files/print_catalog_format.h"
#include "files/series_file.h"
#include "support/catalogue/episode_builders.h"
#include "support/catalogue/record_images.h"
#include "support/headless.h"
#include "support/scratch_directory.h"
#include "tv/collection.h"
#include "tv/inputline.h"
#include "tv/window.h"
#include "ui/vektdial.h"

#include <gtest/gtest.h>

namespace {

template <size_t n> void fill(char (&field)[n], char c) { std::memset(field, c, n); }

template <size_t n> std::string whole(const char (&field)[n]) { return std::string(field, n); }

// Every text full; the bytes after each text are the next field's, so a reader that runs
// past a field shows them.
Vekt_Episode fullRecord(int32_t number, char titleByte, char directorByte) {
    Vekt_Episode e{};
    e.episode_no = number;
    fill(e.title, titleByte);
    fill(e.director, directorByte);
    fill(e.writer, 'W');
    e.stars = 0x4141;
    fill(e.air_date, 'A');
    e.price = 0x41414141;
    std::memset(e.Abstract, 'X', sizeof e.Abstract);
    e.Abstract_Size = abstractCapacity;
    return e;
}

class FullTextFields : public ScratchDirectory {
protected:
    void TearDown() override {
        delete Episode_List.Episodes.collection;
        Episode_List.Episodes.collection = nullptr;
        freeList(list, tail);
        ScratchDirectory::TearDown();
    }
    void load(const std::string& file) {
        writeFile("vektaris.dat", file);
        ASSERT_EQ(Read_Series_File("vektaris.dat", &list, &tail), Read_Result::loaded);
    }

    Vekt_Episode* list = nullptr;
    Vekt_Episode* tail = nullptr;
};

TEST_F(FullTextFields, AreSavedUnchangedByteForByte) {
    const std::string file = imageOf(fullRecord(1, 'T', 'D')) + imageOf(fullRecord(2, 'U', 'E'));
    load(file);
    ASSERT_EQ(Write_Series_File("vektaris.dat", list), Save_Result::saved);
    EXPECT_EQ(contents("vektaris.dat"), file);
}

// Two titles equal within their field, though the bytes after them differ, are one title;
// a title one byte shorter is another, and sorts first.
TEST_F(FullTextFields, TitlesCompareWithinTheirField) {
    Vekt_Episode shorter = fullRecord(3, 'T', 'D');
    shorter.title[sizeof shorter.title - 1] = 0;
    load(imageOf(fullRecord(7, 'T', 'D')) + imageOf(fullRecord(5, 'T', 'E')) + imageOf(shorter));
    TVektaris::Set_Collection(list);
    TCollection* titles = Episode_List.Episodes.collection;
    ASSERT_EQ(titles->getCount(), 2);
    EXPECT_EQ(static_cast<const char*>(titles->at(0)), list->title) << "the shorter title";
    EXPECT_EQ(TVektaris::Find_Episode_No(list, 0), 3);
    // In list order 3, 5, 7: the first of the two full titles is number 5.
    EXPECT_EQ(TVektaris::Find_Episode_No(list, 1), 5);
}

TEST_F(FullTextFields, TheChooserShowsATitleUpToTheEndOfItsField) {
    load(imageOf(fullRecord(1, 'T', 'D')));
    HeadlessApp<TVektaris> app;
    TVektaris::Set_Collection(list);
    TMyListBox box(TRect(0, 0, 60, 10), 1, nullptr);
    box.newList(Episode_List.Episodes.collection);
    char text[201];
    box.getText(text, 0, 200);
    EXPECT_EQ(std::string(text), whole(list->title));
}

TEST_F(FullTextFields, TheEditDialogTakesWhatItsLinesHold) {
    load(imageOf(fullRecord(1, 'T', 'D')));
    HeadlessApp<TVektaris> app;
    TDialog* d = app.app->Episode_Dialog(1);
    d->setData(list);
    std::vector<std::string> lines;
    for (TView* v : d->subviews())
        if (auto* line = dynamic_cast<TInputLine*>(v); line && line->maxLen > 10)
            lines.push_back(line->data);
    TObject::destroy(d);
    EXPECT_EQ(lines, (std::vector<std::string>{std::string(50, 'T'), std::string(28, 'D'),
                                               std::string(28, 'W'), std::string(18, 'A')}));
}

TEST_F(FullTextFields, PrintCatalogEndsEachTextWithItsField) {
    load(imageOf(fullRecord(1, 'T', 'D')));
    for (Catalog_Format format : {plainTextFormat, csvFormat}) {
        const std::string text = Format_Catalog(list, 1, format, byTitle);
        EXPECT_NE(text.find(whole(list->title)), std::string::npos) << format;
        for (const std::string& runOn : {whole(list->title) + "D", whole(list->director) + "W",
                                         whole(list->writer) + "A", whole(list->air_date) + "A"})
            EXPECT_EQ(text.find(runOn), std::string::npos) << format << ": " << runOn.back();
    }
}

} // namespace
