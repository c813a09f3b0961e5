/*
 * Checks that httpStatusText turns a status code string into the code plus its reason phrase when
 * the table knows the code. Otherwise it returns "Error Code: " followed by the input unchanged.
 */
#include "crawl/http_status_text.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(HttpStatusText, TableTextsAndUnknownCodes) {
    const std::pair<const char*, const char*> cases[] = {
        {"100", "100 Continue"},
        {"203", "203 Non-Authoritative Information"},
        {"226", "226 IM Used"},
        {"308", "308 Permanent Redirect"},
        {"401", "401 Unauthorized"},
        {"404", "404 Not Found"},
        {"413", "413 Payload Too Large"},
        {"418", "418 I'm a teapot"},
        {"451", "451 Unavailable For Legal Reasons"},
        {"509", "509 Bandwidth Limit Exceeded"},
        {"510", "510 Not Extended"},
        // Codes the table leaves out keep their text as it came.
        {"306", "Error Code: 306"},
        {"425", "Error Code: 425"},
        {"599", "Error Code: 599"},
        {"abc", "Error Code: abc"},
        {"", "Error Code: "},
        {"404 ", "Error Code: 404 "},
    };
    // Each failure is tagged with its input code. The last rows show the lookup compares the exact
    // string, so "404 " with a trailing blank misses the table.
    for (const auto& [code, text] : cases) EXPECT_EQ(httpStatusText(code), text) << code;
}

}  // namespace
}  // namespace corvane
