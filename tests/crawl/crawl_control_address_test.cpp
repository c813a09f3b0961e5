#include <gtest/gtest.h>

#include <set>

#include "crawl/start_address_correction.h"

namespace corvane {
namespace {

using V = StartAddressVerdict;

TEST(StartAddressCheck, CorrectionsOfTheBoxText) {
    // Only these paths exist on the pretend disk.
    const std::set<std::string> files = {"/srv/site/index.html", "/srv/site/a b.html"};
    auto exists = [&](const std::string& p) { return files.count(p) > 0; };
    struct Case {
        const char* box;
        V verdict;
        const char* address;
        bool endsCommand;
    };
    const Case cases[] = {
        // Nothing typed is refused, never corrected into a bare scheme.
        {"", V::Empty, "", false},
        {"   ", V::Empty, "", false},
        // A bare scheme does nothing, also with blanks around it.
        {"https://", V::Ignore, "https://", false},
        {"http:///", V::Ignore, "http:///", false},
        {"  http://  ", V::Ignore, "http://", false},
        // Other protocols are refused whatever their case.
        {"ftp://example.com/", V::RefuseProtocol, "ftp://example.com/", false},
        {"MAILTO://x", V::RefuseProtocol, "MAILTO://x", false},
        {"wais://x", V::RefuseProtocol, "wais://x", false},
        // Good addresses pass trimmed; the scheme is lowered.
        {" http://example.com/ ", V::Accept, "http://example.com/", false},
        {"HTTPS://example.com/a", V::Accept, "https://example.com/a", false},
        // A scheme written twice loses the first; the command then ends.
        {"http://http://example.com/", V::Correct, "http://example.com/", true},
        {"http://https://example.com/", V::Correct, "https://example.com/", true},
        {"https://https://example.com/", V::Correct, "https://example.com/", true},
        {"https://http://example.com/", V::Correct, "http://example.com/", true},
        // Misspelt schemes.
        {"ttp://example.com/", V::Correct, "http://example.com/", false},
        {"http:/example.com/", V::Correct, "http://example.com/", false},
        {"http//example.com/", V::Correct, "http://example.com/", false},
        {"htp://example.com/", V::Correct, "http://example.com/", false},
        {"ttps://example.com/", V::Correct, "https://example.com/", false},
        {"https:/example.com/", V::Correct, "https://example.com/", false},
        {"https//example.com/", V::Correct, "https://example.com/", false},
        {"htps://example.com/", V::Correct, "https://example.com/", false},
        // No scheme: one is offered.
        {"example.com/top.html", V::Correct, "http://example.com/top.html", false},
        // Local files: the POSIX path keeps its leading "/".
        {"/srv/site/index.html", V::Accept, "/srv/site/index.html", false},
        {"file:///srv/site/index.html", V::Accept, "/srv/site/index.html", false},
        {"file://localhost/srv/site/index.html", V::Accept, "/srv/site/index.html", false},
        {"file:///srv/site/a%20b.html", V::Accept, "/srv/site/a b.html", false},
        {"file:///srv/site/gone.html", V::NotFound, "/srv/site/gone.html", false},
        {"/srv/site/gone.html", V::NotFound, "/srv/site/gone.html", false},
        // An escaped line break is no part of a path.
        {"file:///srv/site/x%0A.html", V::NotFound, "/srv/site/x%0A.html", false},
    };
    for (const auto& c : cases) {
        StartAddressCheck r = checkStartAddress(c.box, exists);
        EXPECT_EQ(r.verdict, c.verdict) << c.box;
        EXPECT_EQ(r.address, c.address) << c.box;
        EXPECT_EQ(r.endsCommand, c.endsCommand) << c.box;
    }
}

TEST(StartAddressCheck, RefusedCorrectionKeepsTheTypedText) {
    auto none = [](const std::string&) { return false; };
    EXPECT_EQ(checkStartAddress(" htp://x.jp/ ", none).uncorrected, "htp://x.jp/");
    EXPECT_EQ(checkStartAddress("x.jp/%E3%81%82", none).uncorrected, "x.jp/あ");
    EXPECT_EQ(fileNotFoundText("htp://x.jp/"), "ファイル htp://x.jp/ が見つかりません。");
}

}  // namespace
}  // namespace corvane
