/*
 * Pins the numeric formatting helpers with tables of inputs and exact results. groupThousands is
 * tested on integers and on digit text, roundHalfEven and roundTwoStage on rounding by decimal
 * digits, and shortestDecimal on plain decimal text with no exponent, with or without a limit on
 * significant digits. Rounded results are compared with exact double equality, so each must be the
 * double nearest the rounded decimal.
 */
#include "common/numbers.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace corvane {
namespace {

TEST(Numbers, GroupThousandsOfIntegers) {
    struct Case {
        std::int64_t value;
        std::string text;
    };
    // The minimum int64 expects the magnitude 9,223,372,036,854,775,808, which no positive int64
    // can hold, so grouping must not start by negating the value.
    const Case cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {100000, "100,000"},
        {1234567, "1,234,567"},
        {-999, "-999"},
        {-1000, "-1,000"},
        {std::numeric_limits<std::int64_t>::max(), "9,223,372,036,854,775,807"},
        {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(groupThousands(c.value), c.text);
    }
}

TEST(Numbers, GroupThousandsOfDigitText) {
    struct Case {
        std::string digits;
        std::string text;
    };
    // Only the leading run of digits after an optional minus is grouped. "1234.5678" keeps its
    // fraction and "12345 バイト" keeps its suffix, while text with no digits comes back as it is.
    // The 24-digit case shows the grouping works on the text itself, not through a 64-bit value.
    const Case cases[] = {
        {"", ""},
        {"-", "-"},
        {"12", "12"},
        {"1234", "1,234"},
        {"-1234567", "-1,234,567"},
        // Longer than any 64-bit number.
        {"123456789012345678901234", "123,456,789,012,345,678,901,234"},
        {"1234.5678", "1,234.5678"},
        {"12345 バイト", "12,345 バイト"},
        {"abc", "abc"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(groupThousands(std::string_view(c.digits)), c.text) << c.digits;
    }
}

TEST(Numbers, RoundHalfEvenDecidesOnTheDecimalText) {
    struct Case {
        double value;
        int decimals;
        double rounded;
    };
    // The digit before an exact decimal half decides the result. For 2.675 at 2 decimals that
    // digit is 7, which is odd, so the result rises to 2.68. For 1.005 it is 0, which is even, so
    // the result stays at 1.00. 0.125 keeps its even 2, giving 0.12.
    const Case cases[] = {
        {0.125, 2, 0.12},
        {0.375, 2, 0.38},
        {-0.125, 2, -0.12},
        {2.5, 0, 2},
        {3.5, 0, 4},
        {0.5, 0, 0},
        {-2.5, 0, -2},
        // Just below the half in binary, a half in decimal.
        {2.675, 2, 2.68},
        {1.005, 2, 1},
        {1234.56785, 4, 1234.5678},
        // Anything past the half goes up.
        {0.1251, 2, 0.13},
        {0.12500001, 2, 0.13},
        {0.0049, 2, 0},
        // Carries through nines.
        {9.995, 2, 10},
        {99.5, 0, 100},
        {0.9999, 3, 1},
        // Nothing to do.
        {1.23, 4, 1.23},
        {1e20, 2, 1e20},
        {17, 0, 17},
        {1e-30, 2, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(roundHalfEven(c.value, c.decimals), c.rounded) << c.value << " at " << c.decimals;
    }
    // NaN and infinity come back unchanged.
    EXPECT_TRUE(std::isnan(roundHalfEven(std::nan(""), 2)));
    EXPECT_EQ(roundHalfEven(INFINITY, 2), INFINITY);
}

TEST(Numbers, RoundTwoStageGoesThroughFourDecimals) {
    struct Case {
        double value;
        double rounded;
    };
    // Both stages round half to even. 1234567 / 1048576 is about 1.1773749; it becomes 1.1774 at
    // four decimals and then 1.18. 1.01449 becomes 1.0145 and then 1.01, because 0.0045 is below
    // the half.
    const Case cases[] = {
        // 1.0150 after the first stage, a half with an odd digit before it.
        {1.01499, 1.02},
        // 1.0050 after the first stage, a half with an even digit before it.
        {1.00499, 1},
        {1.01449, 1.01},
        {1.5, 1.5},
        {1234567.0 / 1048576, 1.18},
        {1536.0 / 1024, 1.5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(roundTwoStage(c.value), c.rounded) << c.value;
    }
}

TEST(Numbers, ShortestDecimalHasNoExponentAndNoTrailingZeros) {
    struct Case {
        double value;
        std::string text;
    };
    // shortestDecimal picks the fewest digits that read back as the same double and prints them in
    // plain positional form. So 1e21 is written with all 22 digits and 1e-7 with its leading
    // zeros, and negative zero loses its sign.
    const Case cases[] = {
        {1.5, "1.5"},
        {2, "2"},
        {12.34, "12.34"},
        {0.1, "0.1"},
        {-0.0, "0"},
        {-1.25, "-1.25"},
        {1e-7, "0.0000001"},
        {1e21, "1000000000000000000000"},
        {0.1 + 0.2, "0.30000000000000004"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shortestDecimal(c.value), c.text);
    }
}

TEST(Numbers, ShortestDecimalWithADigitLimit) {
    struct Case {
        double value;
        int digits;
        std::string text;
    };
    // With a limit, the value is rounded to that many significant digits and trailing zeros are
    // dropped. 0.1 + 0.2 at 15 digits becomes "0.3". 999999999999999.9 rounds up into a 16th
    // digit, giving 1000000000000000. Large values fill the remaining places with zeros instead of
    // an exponent.
    const Case cases[] = {
        {1.5, 15, "1.5"},
        {45292.75, 15, "45292.75"},
        {1.0 / 3, 15, "0.333333333333333"},
        {0.1 + 0.2, 15, "0.3"},
        {0.1 + 0.2, 17, "0.30000000000000004"},
        {-2.0 / 3, 3, "-0.667"},
        {123456789012345678.0, 15, "123456789012346000"},
        {999999999999999.9, 15, "1000000000000000"},
        {1.0 / 86400, 15, "0.0000115740740740741"},
        {9.96, 2, "10"},
        {0, 15, "0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shortestDecimal(c.value, c.digits), c.text) << c.value << " with " << c.digits;
    }
}

TEST(Numbers, ShortestDecimalReadsBack) {
    // These include the smallest subnormal and the largest finite double, whose plain forms run to
    // hundreds of digits. Each must still read back exactly, for both signs.
    const double values[] = {1.0 / 3, 2.0 / 3, 0.1, 1e-5, 123.456, 45292.999988425923,
                             1234567.0 / 1048576, 5e-324, 1.7976931348623157e308};
    for (double v : values) {
        for (double value : {v, -v}) {
            const std::string text = shortestDecimal(value);
            EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << text;
            double read = 0;
            std::from_chars(text.data(), text.data() + text.size(), read);
            EXPECT_EQ(read, value) << text;
        }
    }
}

}  // namespace
}  // namespace corvane
