#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

// "1234567" -> "1,234,567"; a leading "-" is kept. In the text form only the
// digits before anything else (a fraction, say) are grouped.
std::string groupThousands(std::int64_t value);
std::string groupThousands(std::string_view digits);

// Rounds to `decimals` places (0 or more), halves to even. The halfway test
// is made on the shortest decimal text of the value, so 2.675 counts as a
// half although its binary form lies just below it.
double roundHalfEven(double value, int decimals);
// Rounds to four decimals, then to two.
double roundTwoStage(double value);
// Shortest decimal text that reads back to the same value ("1.5", "2"),
// never in exponent form.
std::string shortestDecimal(double value);
// The same with at most `maxSignificant` significant digits; when that many
// cannot read back exactly, the value rounded to that many digits.
std::string shortestDecimal(double value, int maxSignificant);

}  // namespace corvane
