#pragma once
#include <string>
#include <vector>

// One record of Errata.cvx and Error.cvx: an error, two lines.
namespace corvane {

inline constexpr std::string_view kFileNotFound = "File not found";

struct ErrorRecord {
    std::string address;
    std::string message;   // status line, status text, "(No Response)", "File not found"
    std::string referrer;  // empty when none

    std::vector<std::string> toLines() const;
    static ErrorRecord fromLines(const std::string* lines);

    bool operator==(const ErrorRecord&) const = default;
};

}  // namespace corvane
