#include "common/text_hash.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

namespace corvane {
namespace {

// The last, partial word is read with zero bytes after the text: the length
// has to keep apart texts that differ only by trailing zero bytes.
TEST(HashText, TellsApartTextsThatDifferOnlyAtTheEnd) {
    const std::pair<std::string, std::string> pairs[] = {
        {"", std::string(1, '\0')},
        {"a", std::string("a\0", 2)},
        {"abcdefgh", std::string("abcdefgh\0", 9)},
        {"http://host/d1/p123.html", "http://host/d1/p124.html"},
        {"http://host/d1/p1.html", "http://host/d1/p1.htm"},
    };
    for (const auto& [a, b] : pairs) EXPECT_NE(hashText(a), hashText(b)) << a;
    EXPECT_EQ(hashText(std::string("http://host/x")), hashText(std::string_view("http://host/x/y").substr(0, 13)));
}

TEST(HashText, SpreadsAddressesOfOneSite) {
    std::unordered_set<std::size_t> hashes;
    std::unordered_set<std::size_t> buckets;
    const int n = 100000;
    for (int i = 0; i < n; ++i) {
        const std::size_t h = hashText("http://127.0.0.1:8080/d" + std::to_string(i % 10) + "/p" + std::to_string(i) + ".html");
        hashes.insert(h);
        buckets.insert(h % 1024);
    }
    EXPECT_EQ(hashes.size(), static_cast<std::size_t>(n));
    EXPECT_EQ(buckets.size(), 1024u);
}

}  // namespace
}  // namespace corvane
