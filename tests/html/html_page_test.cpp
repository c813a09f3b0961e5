#include "html/html_page.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/charset.h"

namespace corvane {
namespace {

std::filesystem::path dataFolder() {
    const char* env = std::getenv("CORVANE_TEST_DATA");
    EXPECT_NE(env, nullptr) << "CTest sets CORVANE_TEST_DATA";
    return env ? env : "";
}

std::string readFixture(const std::string& name) {
    std::ifstream in(dataFolder() / "html" / name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The same page saved in each encoding; the header names no charset.
TEST(PageFixtures, JapaneseEncodings) {
    struct Case {
        const char* file;
        int code;
    };
    const Case cases[] = {
        {"shift_jis.html", charset::ShiftJis},
        {"euc_jp.html", charset::EucJp},
        {"iso_2022_jp.html", charset::Jis},
        // The declaration cannot be read from UTF-16 bytes: detection decides.
        {"utf_16le.html", charset::Utf16Le},
        {"utf_16be_mark.html", charset::Utf16Be},
    };
    // The content of the http-equiv element is lost: "content" is first found
    // inside "Content-Type", no "=" follows it, and the scan leaves the tag.
    const std::vector<LinkCandidate> links = {
        {"資料/案内.html", "href"}, {"地図.html", "href"}, {"東京の会社です", "content"},
        {"会社,東京", "content"}, {"画像/写真.png", "src"}};
    for (const Case& c : cases) {
        PageAnalysis page = analyzePage("text/html", readFixture(c.file));
        EXPECT_EQ(page.charsetCode, c.code) << c.file;
        EXPECT_EQ(page.title, "会社案内 &amp; 地図") << c.file;
        EXPECT_EQ(page.description, "東京の会社です") << c.file;
        EXPECT_EQ(page.keywords, "会社,東京") << c.file;
        EXPECT_EQ(page.h1, "<h1>ようこそ</h1>$#A1$#B") << c.file;
        PageLinks found = pageLinks(page.text, false);
        EXPECT_EQ(found.candidates, links) << c.file;
    }
}

TEST(PageLinks, BaseAndPreparedText) {
    const char* html = R"(<base href="http://a.example/d/"><!-- <a href="old.html"> -->
<script>document.write('<a href="js.html">')</script><a href="real.html">)";
    PageLinks off = pageLinks(html, false);
    EXPECT_EQ(off.base, "http://a.example/d/");
    std::vector<LinkCandidate> withScript = {{"js.html", "href"}, {"real.html", "href"}};
    EXPECT_EQ(off.candidates, withScript);
    PageLinks on = pageLinks(html, true);
    std::vector<LinkCandidate> withoutScript = {{"real.html", "href"}};
    EXPECT_EQ(on.candidates, withoutScript);
}

}  // namespace
}  // namespace corvane
