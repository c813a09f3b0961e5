#pragma once
#include <string>
#include <vector>

// One record of OuterList.cvx: an external link, six lines.
namespace corvane {

inline constexpr std::string_view kUnchecked = "(unchecked)";
inline constexpr int kExternalLinkDefaultIcon = 11;

struct ExternalLinkRecord {
    std::string address;
    std::string status{kUnchecked};
    std::string date{kUnchecked};
    std::string size{kUnchecked};
    std::string type{kUnchecked};
    int icon = kExternalLinkDefaultIcon;

    // A link as the crawler lists it: every result still unchecked.
    static ExternalLinkRecord unchecked(std::string address);

    std::vector<std::string> toLines() const;
    // An icon line that is empty or not a number gives the default icon.
    static ExternalLinkRecord fromLines(const std::string* lines);

    bool operator==(const ExternalLinkRecord&) const = default;
};

}  // namespace corvane
