#pragma once
#include <string>
#include <vector>

// One record of OuterList.cvx: an external link, six lines.
namespace corvane {

inline constexpr std::string_view kUnchecked = "(unchecked)";
inline constexpr int kOuterDefaultIcon = 11;

struct OuterRecord {
    std::string address;
    std::string status{kUnchecked};
    std::string date{kUnchecked};
    std::string detail{kUnchecked};
    std::string further{kUnchecked};
    int icon = kOuterDefaultIcon;

    // A link as the crawler lists it: every result still unchecked.
    static OuterRecord unchecked(std::string address);

    std::vector<std::string> toLines() const;
    // An icon line that is empty or not a number gives the default icon.
    static OuterRecord fromLines(const std::string* lines);

    bool operator==(const OuterRecord&) const = default;
};

}  // namespace corvane
