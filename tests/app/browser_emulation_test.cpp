#include "app/browser_emulation.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(BrowserEmulation, MajorVersionMapsToItsValue) {
    struct Case {
        const char* svc;
        const char* version;
        int expected;
    };
    const Case cases[] = {
        {"11.0.9600.18665", "", 11001},
        {"9.11.9600", "", 9999},
        {"6.0", "", 6001},
        {"", "7.0.5730", 7000},
        {"8.0", "9.0", 8888},       // svcVersion wins when present
        {"10", "", 10001},          // no dot: parsed whole
        {".11", "", 11001},         // a leading dot does not cut; the whole text fails
        {"12.0", "", 12001},
        {"abc.1", "", 11001},
        {"", "", 11001},            // nothing readable
        {"11a.0", "", 11001},
        {"99999999.0", "", 11001},  // beyond a 32-bit value
    };
    for (const auto& c : cases)
        EXPECT_EQ(browserEmulationValue(c.svc, c.version), c.expected) << c.svc << " / " << c.version;
}

}  // namespace
}  // namespace corvane
