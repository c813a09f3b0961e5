#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "sitedata/field_forms.h"
#include "sitedata/link_line_lists.h"

namespace corvane {
namespace {

using Lines = std::vector<std::string>;

// A number from each range the packed forms treat differently: six digits,
// more than six, beyond 30 bits, beyond 32 bits.
std::size_t someNumber(std::mt19937_64& random) {
    static const std::size_t tops[] = {8, 0xFFFFFF, 0x1000005, (std::size_t{1} << 30) + 3, std::size_t{1} << 33};
    const std::size_t top = tops[random() % 5];
    return top - random() % std::min<std::size_t>(top, 8);
}

// Lines the data files may hold: ours, ours with a fragment or large
// numbers, the older inline form, lower-case digits, short or zero-led
// numbers, junk.
std::string somePairLine(std::mt19937_64& random) {
    static const char kinds[] = {'<', '>', '^'};
    switch (random() % 8) {
        case 0: return LinkPairLine{someNumber(random), LinkKind::Navigation, someNumber(random), "#top"}.format();
        case 1: return "00000A===http://example.test/" + std::to_string(random() % 5);
        case 2: return "00000a^<00000b";
        case 3: return random() % 2 ? "1^>2" : "0000001^<000002";
        case 4: return random() % 2 ? "" : "junk^<";
        default:
            return LinkPairLine{someNumber(random), static_cast<LinkKind>(kinds[random() % 3]), someNumber(random), {}}
                .format();
    }
}

std::string someMapLine(std::mt19937_64& random) {
    switch (random() % 6) {
        case 0: return "00000a^000001";
        case 1: return random() % 2 ? "1^2~!" : "0000001^000002";
        case 2: return random() % 2 ? "000001===http://example.test/" : "~!";
        default: return LinkMapLine{someNumber(random) % 40 + (random() % 2 ? 0 : someNumber(random)),
                                    someNumber(random) % 40, random() % 2 == 0}
                .format();
    }
}

TEST(LinkPairList, ReadsBackEveryLineAsAppended) {
    std::mt19937_64 random(11);
    LinkPairList list;
    Lines expected;
    for (int i = 0; i < 20000; ++i) {
        std::string line = somePairLine(random);
        if (i % 2 == 0) {
            list.append(line);
        } else if (auto parsed = parseLinkPairLine(line); parsed && parsed->format() == line) {
            list.append(*parsed);
        } else {
            list.append(line);
        }
        expected.push_back(line);
    }
    ASSERT_EQ(list.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); i += 997) EXPECT_EQ(list[i], expected[i]) << i;
    EXPECT_EQ(list.toVector(), expected);
    list.clear();
    EXPECT_TRUE(list.empty());
    list.append("000001^<000002");
    EXPECT_EQ(list.toVector(), Lines{"000001^<000002"});
}

// The list reads like the sorted texts without duplicates, whichever
// mix of packed and text lines, and numbers printed wider than six digits
// that order differently from their values.
TEST(LinkMapList, ReadsLikeTheSortedUniqueTexts) {
    for (unsigned seed : {1u, 2u, 3u}) {
        std::mt19937_64 random(seed);
        LinkMapList list;
        Lines texts;
        const int count = seed == 1 ? 50 : 20000;
        for (int i = 0; i < count; ++i) {
            std::string line = someMapLine(random);
            if (seed == 3) {
                // Only six-digit numbers: the packed order alone decides.
                auto parsed = parseLinkMapLine(line);
                if (!parsed || parsed->target > 0xFFFFFF || parsed->source > 0xFFFFFF) continue;
            }
            if (auto parsed = parseLinkMapLine(line); parsed && parsed->format() == line && i % 2)
                list.insert(*parsed);
            else list.insert(line);
            texts.push_back(line);
        }
        if (seed == 2) list.sortAhead();
        std::sort(texts.begin(), texts.end());
        texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
        EXPECT_EQ(list.size(), texts.size()) << seed;
        EXPECT_EQ(list.sorted(), texts) << seed;
        std::string joined;
        for (const auto& t : texts) joined += t + "\n";
        EXPECT_EQ(list.sortedText(), joined) << seed;
    }
}

// A sort started ahead is waited for by whatever touches the list next.
TEST(LinkMapList, EveryUseWaitsForASortStartedAhead) {
    LinkMapList list;
    Lines expected;
    for (std::size_t i = 20000; i > 0; --i) {
        const LinkMapLine line{i % 3000, i, i % 7 == 0};
        list.insert(line);
        expected.push_back(line.format());
    }
    std::sort(expected.begin(), expected.end());
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    list.sortAhead();
    const LinkMapList copy = list;
    EXPECT_EQ(copy.sorted(), expected);
    list.sortAhead();
    list.insert("000000^000000");
    expected.insert(expected.begin(), "000000^000000");
    EXPECT_EQ(list.size(), expected.size());
    EXPECT_EQ(list.sorted(), expected);
    LinkMapList moved = std::move(list);
    EXPECT_EQ(moved.sorted(), expected);
}

}  // namespace
}  // namespace corvane
