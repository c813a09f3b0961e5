#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

// "1234567" -> "1,234,567"; a leading "-" is kept.
std::string groupThousands(std::int64_t value);
std::string groupThousands(std::string_view digits);

// Rounds to `decimals` places, halves to even.
double roundHalfEven(double value, int decimals);
// Rounds to four decimals, then to two.
double roundTwoStage(double value);
// Shortest decimal text that reads back to the same value ("1.5", "2").
std::string shortestDecimal(double value);

}  // namespace corvane
