#pragma once
#include <string>
#include <string_view>
#include <vector>

// Comma text: several values in one line.
namespace corvane {

std::string joinCommaText(const std::vector<std::string>& values);
std::vector<std::string> splitCommaText(std::string_view text);

}  // namespace corvane
