#pragma once
#include <string>
#include <string_view>
#include <vector>

// Comma text: several values in one line.
namespace corvane {

std::string joinCommaText(const std::vector<std::string>& values);
std::vector<std::string> splitCommaText(std::string_view text);

// One CSV field: quoted (quotes doubled) when it holds a comma, a quote or
// a line end, else as it stands.
std::string csvField(std::string_view value);

}  // namespace corvane
