#pragma once
#include <cstdint>
#include <string>

// The records behind the rows of the five lists and the folder tree.
namespace corvane {

// A site page.
struct PageEntry {
    std::string title;
    std::string row;          // row number when it was crawled
    std::string address;      // a default document ends in "[default]"
    std::string date;         // display text, "??" when the server gave none
    std::string size;         // "??", "0" or empty when not measured
    std::string type;         // content type, maybe "#%" and more
    std::string dateValue;    // day count as decimal text, empty without a date
    std::string referrer;
    std::string description;  // "dscr: - " when not examined
    std::string keywords;     // " - " when not examined
    std::string heading;      // " - " when not examined
    std::int32_t icon = 0;

    bool operator==(const PageEntry&) const = default;
};

// A site resource.
struct ResourceEntry {
    std::string name;
    std::string row;
    std::string address;
    std::string date;
    std::string size;
    std::string type;
    std::string dateValue;
    std::string referrer;
    std::int32_t icon = 0;

    bool operator==(const ResourceEntry&) const = default;
};

// An external link; the link checker rewrites its results.
struct ExternalLink {
    std::string address;
    std::string status;
    std::string date;
    std::string size;       // "(unchecked)" until checked
    std::string dateValue;
    std::string type;       // content type
    std::int32_t icon = 11;

    bool operator==(const ExternalLink&) const = default;
};

// An error.
struct CrawlError {
    std::string address;
    std::string message;
    std::string referrer;  // empty when none

    bool operator==(const CrawlError&) const = default;
};

// A redirect.
struct Redirect {
    std::string source;
    std::string target;
    std::uint8_t outside = 0;  // 1 when the target leaves the site

    bool operator==(const Redirect&) const = default;
};

// A folder of the folder tree.
struct FolderEntry {
    std::string name;
    std::string address;
    std::int32_t icon = 0;
    std::int32_t index = 0;  // position in the folder list
    bool operator==(const FolderEntry&) const = default;
};

}  // namespace corvane
