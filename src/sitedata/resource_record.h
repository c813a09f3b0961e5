#pragma once
#include <string>
#include <vector>

// One record of BinList.cvx: a listed resource, seven lines.
namespace corvane {

struct ResourceRecord {
    std::string name;         // file name, or "[default]" and the type extension
    std::string row;          // 0-based row of the resource list, decimal
    std::string address;
    std::string date;         // a date field; empty when resources are not requested
    std::string size;         // decimal or "??"
    std::string referrer;
    std::string contentType;  // "??" when the server sent none
    int icon = 0;

    std::vector<std::string> toLines() const;
    // Throws corvane::Error when the icon index is not a number.
    static ResourceRecord fromLines(const std::string* lines);

    bool operator==(const ResourceRecord&) const = default;
};

}  // namespace corvane
