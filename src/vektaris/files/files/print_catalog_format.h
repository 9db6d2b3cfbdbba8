// The printed catalogue of a series: plain-text pages or a CSV table, in UTF-8, made a piece
// at a time, so that nothing the size of the catalogue is ever held.
#pragma once

#include "records/episode.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

// A CSV cell that begins with one of these is written with an apostrophe before it: the
// first six would start a formula in a spreadsheet (the OWASP advice on CSV injection), and
// an apostrophe gets one too, so that the import, which takes one off, gives the text back.
constexpr char csvGuardedStarts[] = "=+-@\t\r'";

// The values of the print dialog's radio buttons.
enum Catalog_Format : unsigned short { plainTextFormat = 0, csvFormat = 1 };
enum Catalog_Order : unsigned short { byEpisodeNumber = 0, byTitle = 1 };

constexpr int pageWidth = 80;
constexpr int pageLength = 66;
// A piece holds whole episodes and comes to about this size.
constexpr size_t catalogPieceSize = 64 * 1024;

// The catalogue of the list, whose records belong to series 1 to 5. Plain text: pages of
// pageLength lines of at most pageWidth columns, separated by form feeds, each headed by the
// series' title and its page number, ending with the number of episodes and their total
// price. CSV: a header row and one row per episode, rows ended by CR LF.
class Catalog_Stream {
public:
    Catalog_Stream(const Vekt_Episode* strt, int series, Catalog_Format format,
                   Catalog_Order order);
    ~Catalog_Stream();
    Catalog_Stream(const Catalog_Stream&) = delete;
    Catalog_Stream& operator=(const Catalog_Stream&) = delete;

    // False when there was no memory to put the episodes in order: nothing is to be written.
    bool ready() const;
    // Points data and size at the next piece, valid until the next call, and answers true;
    // false after the last piece. The list must not change meanwhile.
    bool next(const void*& data, size_t& size);

private:
    struct Maker;
    std::unique_ptr<Maker> maker;
};

// Takes a piece of the catalogue; false when it could not, which ends the catalogue.
using Catalog_Sink = std::function<bool(const char* data, size_t size)>;

// The catalogue handed to sink piece by piece; false when it is not all handed over.
bool Write_Catalog(const Vekt_Episode* strt, int series, Catalog_Format format, Catalog_Order order,
                   const Catalog_Sink& sink);

// The whole catalogue in one text, for a short list.
std::string Format_Catalog(const Vekt_Episode* strt, int series, Catalog_Format format,
                           Catalog_Order order);
