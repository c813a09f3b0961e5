#pragma once
#include <string>
#include <string_view>

// One record of the search database (Search.dbf): the start address, then
// "@@@begin", the page's address, title and information line, its text on
// as many lines as it takes, and "@@@end"; every line ended by CR LF, in
// code page 932.
namespace corvane {

struct SearchRecord {
    std::string address;      // without "[default]"
    std::string title;
    std::string information;  // the information line
    std::string text;         // the page text, its line breaks as found
};

// The record's bytes as the file holds them. One-line fields get blanks for
// their line breaks; a text line that begins with "@@@" gets a leading
// blank, so no page can end its record early; an empty text is one empty line.
std::string searchRecordBytes(std::string_view startAddress, const SearchRecord& record);

}  // namespace corvane
