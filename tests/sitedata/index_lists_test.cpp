/*
 * Checks IndexedStringList, a list of texts that also reports the position of a text's first
 * occurrence, against a plain vector or deque under random appends, removals and replacements. It
 * also checks SortedStringSet, which rejects duplicates and returns its texts sorted by a chosen
 * order. folderLess is tested as that order, to confirm each folder's subtree directly follows the
 * folder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "sitedata/folder_order.h"
#include "sitedata/indexed_list.h"
#include "sitedata/sorted_set.h"

namespace corvane {
namespace {

using Lines = std::vector<std::string>;

// Finds the first occurrence, which is what indexOf and remove are held to.
std::optional<std::size_t> naiveIndexOf(const Lines& v, const std::string& s) {
    auto it = std::find(v.begin(), v.end(), s);
    if (it == v.end()) return std::nullopt;
    return static_cast<std::size_t>(it - v.begin());
}

// Random operations against a plain vector: few distinct texts, so
// duplicates, removal of first occurrences and compaction all happen.
// Short texts are kept inside their key, long ones outside it.
TEST(IndexedStringList, AgreesWithAPlainListUnderRandomOperations) {
  for (const std::string prefix : {"t", "http://example.jp/a/rather/long/path/t"}) {
    SCOPED_TRACE(prefix);
    // A fixed seed makes any failing step repeatable.
    std::mt19937 random(7);
    IndexedStringList list;
    Lines model;
    for (int step = 0; step < 20000; ++step) {
        // With only 40 texts, each one appears many times over the run.
        const std::string text = prefix + std::to_string(random() % 40);
        // Appends take two of the seven cases, so the list grows on average despite removals.
        switch (random() % 7) {
        case 0:
        case 1: list.append(text); model.push_back(text); break;
        case 2: {
            bool added = false;
            // findOrAppend returns the first existing position and leaves added false. Otherwise
            // it appends and returns the new last index.
            const auto pos = list.findOrAppend(text, &added);
            const auto want = naiveIndexOf(model, text);
            EXPECT_EQ(added, !want);
            if (!want) model.push_back(text);
            EXPECT_EQ(pos, want.value_or(model.size() - 1));
            break;
        }
        case 3:
            // removeFirst is called even on an empty list, which must then stay empty.
            list.removeFirst();
            if (!model.empty()) model.erase(model.begin());
            break;
        case 4:
            if (!model.empty()) {
                const std::size_t i = random() % model.size();
                list.removeAt(i);
                model.erase(model.begin() + static_cast<std::ptrdiff_t>(i));
            }
            break;
        case 5: {
            const bool had = naiveIndexOf(model, text).has_value();
            // remove deletes only the first occurrence and reports whether there was one.
            EXPECT_EQ(list.remove(text), had);
            if (had) model.erase(model.begin() + static_cast<std::ptrdiff_t>(*naiveIndexOf(model, text)));
            break;
        }
        case 6:
            if (!model.empty()) {
                const std::size_t i = random() % model.size();
                list.replace(i, text);
                model[i] = text;
            }
            break;
        }
        ASSERT_EQ(list.size(), model.size()) << step;
        // Every one of the 40 texts is probed after every step, whether present or not.
        for (int probe = 0; probe < 40; ++probe) {
            const std::string p = prefix + std::to_string(probe);
            ASSERT_EQ(list.indexOf(p), naiveIndexOf(model, p)) << step << " " << p;
            ASSERT_EQ(list.contains(p), naiveIndexOf(model, p).has_value());
        }
        // A whole-list comparison is costly, so it runs only every 97 steps.
        if (step % 97 == 0) {
            ASSERT_EQ(list.toVector(), model) << step;
        }
    }
  }
}

// Many distinct texts: the index grows, and removals leave room that later
// texts take again, while every look-up still agrees with a plain map.
TEST(IndexedStringList, GrowsAndReusesRemovedRoom) {
    std::mt19937 random(11);
    IndexedStringList list;
    std::deque<std::string> model;
    for (int step = 0; step < 60000; ++step) {
        // Two thirds of the steps append a text not yet held, and the rest drop the front. The
        // list therefore holds distinct texts and keeps taking new ones as old ones go.
        if (random() % 3 != 0 || model.empty()) {
            const std::string text = "http://example.jp/" + std::to_string(random() % 30000);
            if (!list.contains(text)) {
                list.append(text);
                model.push_back(text);
            }
        } else {
            list.removeFirst();
            model.pop_front();
        }
    }
    ASSERT_EQ(list.size(), model.size());
    // After thousands of front removals, each text's position still counts from the current front.
    for (std::size_t i = 0; i < model.size(); ++i) ASSERT_EQ(list.indexOf(model[i]), i) << model[i];
    for (int n = 0; n < 30000; ++n) {
        const std::string text = "http://example.jp/" + std::to_string(n);
        ASSERT_EQ(list.contains(text), std::find(model.begin(), model.end(), text) != model.end()) << text;
    }
    // The index moves with the list, so the last text is still found at the last position.
    IndexedStringList moved(std::move(list));
    ASSERT_EQ(moved.indexOf(model.back()), model.size() - 1);
}

TEST(IndexedStringList, PositionsSurviveManyRemovalsFromTheFront) {
    IndexedStringList queue;
    for (int i = 0; i < 5000; ++i) queue.append("q" + std::to_string(i));
    for (int i = 0; i < 4000; ++i) queue.removeFirst();
    EXPECT_EQ(queue.size(), 1000u);
    EXPECT_EQ(queue.front(), "q4000");
    // "q4999" was at 4999 before 4000 removals, so it is now at 999.
    EXPECT_EQ(queue.indexOf("q4999"), 999u);
    EXPECT_FALSE(queue.contains("q3999"));
    // A removed text is no longer found, and when appended again it goes to the end at 1000.
    EXPECT_EQ(queue.append("q3999"), 1000u);
    EXPECT_EQ(queue.indexOf("q3999"), 1000u);
}

TEST(IndexedStringList, CopiesOutliveTheirSource) {
    IndexedStringList copy;
    {
        auto original = std::make_unique<IndexedStringList>();
        for (const char* s : {"a", "b", "a", "c"}) original->append(s);
        // This leaves "b", "a", "c": the first "a" is gone, so "a" is now found at 1.
        original->removeFirst();
        IndexedStringList constructed(*original);
        copy = *original;
        // Destroying the source shows that the constructed copy and the assigned copy each hold
        // their own texts.
        original.reset();
        EXPECT_EQ(constructed.toVector(), (std::vector<std::string>{"b", "a", "c"}));
    }
    EXPECT_EQ(copy.toVector(), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(copy.indexOf("a"), 1u);
    copy.append("d");
    // The copy keeps counting past its three texts.
    EXPECT_EQ(copy.indexOf("d"), 3u);
}

TEST(SortedStringSet, IgnoresDuplicatesAndSortsOnDemand) {
    SortedStringSet set;
    EXPECT_TRUE(set.insert("b"));
    EXPECT_TRUE(set.insert("c"));
    // A duplicate insert returns false and changes nothing.
    EXPECT_FALSE(set.insert("b"));
    EXPECT_TRUE(set.insert("a"));
    EXPECT_EQ(set.sorted(), (Lines{"a", "b", "c"}));
    // indexOf counts positions in sorted order, so "c" is at 2 after "a" and "b".
    EXPECT_EQ(set.indexOf("c"), 2u);
    EXPECT_EQ(set.indexOf("d"), std::nullopt);
    EXPECT_TRUE(set.erase("b"));
    EXPECT_EQ(set.sorted(), (Lines{"a", "c"}));
    EXPECT_TRUE(set.contains("c"));
    EXPECT_FALSE(set.contains("b"));
}

bool isDescendant(const std::string& folder, const std::string& of) {
    if (of.ends_with("//")) return folder.starts_with(of) && folder != of;
    return folder.size() > of.size() && folder.starts_with(of) && (folder[of.size()] == '/' || folder[of.size()] == '\\');
}

// In the folder order each folder's subtree follows it without a gap, even
// where a sibling's name begins with the folder's name and a character that
// a plain comparison puts before "/".
TEST(FolderOrder, EveryFolderIsFollowedByItsWholeSubtree) {
    // The set orders by folderLess rather than by plain byte comparison.
    SortedStringSet folders(folderLess);
    for (const char* f : {"http://", "https://", "http://example.jp", "http://example.jp/a", "http://example.jp/a/b",
                          "http://example.jp/a-b", "http://example.jp/a.b", "http://example.jp/a b",
                          "http://example.jp/A", "http://example.jp/A/x", "http://example.jp/a!/c", "http://example.jp/a/b/c",
                          "http://example.jp-2", "http://example.jp/日本", "http://example.jp/日本/語",
                          "https://secure.example.jp", "https://secure.example.jp/x"})
        folders.insert(f);
    // All 17 inputs are distinct, "A" and "a" included.
    EXPECT_EQ(folders.size(), 17u);  // "A" and "a" stay two folders
    const auto& v = folders.sorted();
    for (std::size_t i = 0; i < v.size(); ++i) {
        std::size_t j = i + 1;
        while (j < v.size() && isDescendant(v[j], v[i])) ++j;
        for (std::size_t k = j; k < v.size(); ++k)
            EXPECT_FALSE(isDescendant(v[k], v[i])) << v[k] << " split from " << v[i];
    }
    EXPECT_EQ(v.front(), "http://");
    EXPECT_EQ(v[1], "http://example.jp");
    // "A" and its child "A/x" come before "a".
    EXPECT_EQ(v[2], "http://example.jp/A");
    EXPECT_EQ(v[3], "http://example.jp/A/x");
    EXPECT_EQ(v[4], "http://example.jp/a");
}

}  // namespace
}  // namespace corvane
