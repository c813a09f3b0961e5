#pragma once
#include <string>
#include <vector>

// One record of List.cvx: an analysed page, ten lines.
namespace corvane {

struct PageRecord {
    std::string title;        // empty: the address stands in for it
    std::string row;          // 0-based row of the page list, decimal
    std::string referrer;     // empty for local pages
    std::string address;      // a folder's default document ends in "[default]"
    std::string date;         // a date field (field_forms.h)
    std::string size;         // decimal or "??"
    std::string contentType;  // as sent, "#%" and the character-set code
    int icon = 0;
    std::string description;
    std::string keywords;
    std::string heading;      // the H1 text with its "$#A"/"$#B"/"$#$" marks

    std::vector<std::string> toLines() const;
    // Throws corvane::Error when a Base64 field, the "dscr:" line or the
    // icon index is malformed.
    static PageRecord fromLines(const std::string* lines);

    bool operator==(const PageRecord&) const = default;
};

}  // namespace corvane
