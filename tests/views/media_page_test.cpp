/*
 * Checks that mediaPageHtml escapes the movie address in both the param value and the embed src,
 * so a quote or angle bracket in the address cannot close the attribute or open a tag.
 */
#include <gtest/gtest.h>

#include "views/media_page.h"

namespace corvane {
namespace {

TEST(MediaPage, TheMovieAddressIsEscapedInBothElements) {
    const std::string page = mediaPageHtml("http://h/a.swf?x=1&y=\"><script>");
    const std::string escaped = "http://h/a.swf?x=1&amp;y=&quot;&gt;&lt;script&gt;";
    EXPECT_NE(page.find("<param name=\"movie\" value=\"" + escaped + "\">"), std::string::npos);
    EXPECT_NE(page.find("<embed src=\"" + escaped + "\""), std::string::npos);
    EXPECT_EQ(page.find("<script>"), std::string::npos);
    EXPECT_NE(page.find("type=\"application/x-shockwave-flash\""), std::string::npos);
}

}  // namespace
}  // namespace corvane
