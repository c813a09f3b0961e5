#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sitedata/error_record.h"
#include "sitedata/page_record.h"

// Older forms of the page and error lists, read into the current records.
// A list that was read in an older form is to be written back in the
// current one (PageRecord::toLines, ErrorRecord::toLines).
namespace corvane {

// A date-time text as older lists stored it, "yyyy/m/d", "yyyy/m/d h:n" or
// "yyyy/m/d h:n:s", in local time; nullopt for anything else.
std::optional<double> parseDateTimeText(std::string_view text);

// Page lists written before line breaks were kept out of the lines: every
// CR not followed by LF and every LF not preceded by CR becomes a blank.
// True when anything changed.
bool repairLineBreaks(std::string& cp932Bytes);

enum class PageListForm {
    Short,    // 7 lines, plain title, nothing about description or headings
    Plain,    // 10 lines, "desc:" and plain texts
    Encoded,  // 10 lines, "dscr:" and Base64 (the current form)
};
// Decided by line 8 of the first record.
PageListForm pageListForm(const std::vector<std::string>& lines);
// The same from the list's bytes, before they are split into lines.
PageListForm pageListForm(std::string_view cp932Bytes);

struct PageListRead {
    PageListForm form = PageListForm::Encoded;
    std::vector<PageRecord> records;
    // An older form, a size with a "$$$" suffix or a plain date text was
    // met: the list is to be written back.
    bool changed = false;
};
// Whole records only; a trailing part record is left out. Throws
// corvane::Error on a malformed record (Base64 field, icon index).
PageListRead readPageList(const std::vector<std::string>& lines);

struct ErrorListRead {
    std::vector<ErrorRecord> records;
    bool changed = false;  // an old "$$$" suffix was cut from a message
};
ErrorListRead readErrorList(const std::vector<std::string>& lines);

// Markers of the short form's unexamined fields.
inline constexpr std::string_view kUnexaminedDescription = "dscr: - ";
inline constexpr std::string_view kUnexamined = " - ";

}  // namespace corvane
