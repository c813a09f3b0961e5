#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/datetime.h"

// The page properties report: an HTML page describing one document, written
// from what the preview's browser (or the command line, from the page's
// bytes) knows of it. All texts are UTF-8; the report declares shift_jis
// because it is stored in code page 932.
namespace corvane {

// The elements whose texts the report lists, in the order of its rows.
inline constexpr std::array<std::string_view, 11> kReportElements = {"H1", "H2", "H3",     "H4", "H5", "H6",
                                                                     "STRONG", "EM", "B", "I",  "BIG"};

struct ReportValue {
    std::string text;
    // The text is the alt of the element's first image: its own text was empty.
    bool fromAlt = false;
    bool operator==(const ReportValue&) const = default;
};

struct PageReportData {
    std::string title;
    std::string address;
    // "[name] address" per frame page, as the preview's page menu lists them.
    std::vector<std::string> frames;
    std::string lastModified;  // "mm/dd/yyyy hh:nn:ss", as a browser reports it
    std::string charset;       // lower case
    std::optional<std::uint64_t> fileSize;  // nullopt: cannot be read
    // The document's source in UTF-8, for the character count; empty when
    // it could not be had.
    std::string source;
    std::size_t scripts = 0;
    std::size_t styleSheets = 0;
    std::string cookie;
    std::optional<std::string> metaDescription;
    std::optional<std::string> metaKeywords;
    // One list per name of kReportElements, in document order.
    std::array<std::vector<ReportValue>, kReportElements.size()> elements;
};

// A local time as "mm/dd/yyyy hh:nn:ss", the form a browser gives a
// document's last-modified date in.
std::string reportDateTime(TimePoint t);

// The report's HTML. `now` decides whether the last-modified date is a real
// one: a browser that knows none reports the current time, which the
// report shows as unknown. Crawled texts are escaped.
std::string writePageReport(const PageReportData& data, TimePoint now);

// The characters of the body text: from the first "<body" on, tags removed,
// a few entities decoded, blanks, line breaks and full-width blanks left
// out, counted over at most 10,000,000 bytes as code page 932 measures them
// (a character that does not fit whole is not counted). nullopt when the
// source is empty or has no "<body": the report then leaves the item out.
std::optional<std::size_t> countBodyCharacters(std::string_view sourceUtf8);

// The report's data from a page's bytes as the server sent them (or as
// read from disk). `contentType` is the Content-Type header, whose charset
// goes before the page's own declaration; `lastModifiedHeader` is the HTTP
// date of the Last-Modified header, and when it is empty or unreadable the
// date is `now`. Frames are the FRAME elements of a frameset, their sources
// resolved against `address` but not loaded; there is no cookie. Element
// values are inner texts with tags left out, references decoded and blanks
// collapsed; on a page whose elements repeat megabytes of text, the later
// values are cut.
PageReportData pageReportDataFromBytes(std::string_view bytes, std::string_view address,
                                       std::string_view lastModifiedHeader, std::string_view contentType,
                                       TimePoint now);

}  // namespace corvane
