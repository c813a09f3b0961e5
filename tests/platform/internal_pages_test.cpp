#include "platform/internal_pages.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(InternalPages, MarkersActOnlyBetweenProgramPages) {
    const std::string own = internalPageAddress(3);
    struct Case {
        std::string current;
        std::string target;
        std::optional<std::string> marker;
    };
    const Case cases[] = {
        {own, "corvane://page/CORVX01X", "CORVX01X"},
        {own, "CORVANE://page/CORVX00X", "CORVX00X"},
        {own, "corvane://page/CORVX03X%E3%81%82%20b%23zzz", "CORVX03Xあ b#zzz"},
        {own, "corvane://page/CORVX04X#top", "CORVX04X"},
        {own, "corvane://page/other.html", std::nullopt},
        // A crawled page: the same link resolves against its own address.
        {"http://site.example/dir/index.html", "http://site.example/dir/CORVX01X", std::nullopt},
        // A crawled page that names the internal address outright.
        {"http://site.example/", "corvane://page/CORVX01X", std::nullopt},
        // A program page linking out to a crawled address of that name.
        {own, "http://site.example/CORVX01X", std::nullopt},
        {"", "corvane://page/CORVX01X", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(internalMarker(c.current, c.target), c.marker) << c.current << " -> " << c.target;
}

TEST(InternalPages, EscapesForMarkupAndMarkers) {
    EXPECT_EQ(htmlEscape("<a href=\"x\">&'"), "&lt;a href=&quot;x&quot;&gt;&amp;&#39;");
    EXPECT_EQ(markerEscape("a b/ü~"), "a%20b%2F%C3%BC~");
}

}  // namespace
}  // namespace corvane
