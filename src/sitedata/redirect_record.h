#pragma once
#include <string>
#include <vector>

// One record of Redirect.cvx: source and target of a redirect, two lines.
namespace corvane {

struct RedirectRecord {
    std::string source;
    std::string target;    // without the outside mark
    bool outside = false;  // stored as "$!" after the target

    std::vector<std::string> toLines() const;
    static RedirectRecord fromLines(const std::string* lines);

    bool operator==(const RedirectRecord&) const = default;
};

}  // namespace corvane
