/*
 * Tests ChangeSet as a plain set of Change values, filled by inserting values one at a time or by
 * merging another set. Every case is checked against each of the listed values, so a member that
 * was never inserted would show. Neither insertion order nor repeated inserts may change equality,
 * and merging must give the same union from either side.
 */
#include "sitedata/change_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace corvane {
namespace {

// The seven Change values, walked for every membership check so that a value set by mistake is
// caught too.
constexpr Change kEvery[] = {Change::Crawl,   Change::Pages,   Change::Resources, Change::ExternalLinks,
                             Change::Reserved, Change::Folders, Change::Errors};

TEST(ChangeSet, HoldsWhatWasInsertedAndNothingElse) {
    const std::vector<std::vector<Change>> cases = {
        {},
        {Change::Crawl},
        {Change::Errors},
        {Change::Pages, Change::Folders},
        {Change::Folders, Change::Pages, Change::Folders},
        {Change::Crawl, Change::Pages, Change::Resources, Change::ExternalLinks, Change::Reserved, Change::Folders,
         Change::Errors},
    };
    for (const auto& inserted : cases) {
        ChangeSet set;
        for (Change c : inserted) set.insert(c);
        EXPECT_EQ(set.empty(), inserted.empty());
        for (Change c : kEvery) {
            const bool wanted = std::find(inserted.begin(), inserted.end(), c) != inserted.end();
            EXPECT_EQ(set.contains(c), wanted) << static_cast<int>(c) << " of " << inserted.size();
        }
        ChangeSet reversed;
        // Built in reverse order; the two sets must compare equal, even when an insert was
        // repeated.
        for (auto c = inserted.rbegin(); c != inserted.rend(); ++c) reversed.insert(*c);
        EXPECT_EQ(set, reversed);
        set.clear();
        EXPECT_TRUE(set.empty());
        for (Change c : kEvery) EXPECT_FALSE(set.contains(c));
    }
}

TEST(ChangeSet, MergeTakesBothAndOrderDoesNotCount) {
    struct Case {
        ChangeSet into;
        ChangeSet from;
        ChangeSet merged;
    };
    const Case cases[] = {
        {{}, {}, {}},
        {{}, {Change::Crawl}, {Change::Crawl}},
        {{Change::Crawl}, {Change::Crawl}, {Change::Crawl}},
        {{Change::Pages}, {Change::Errors, Change::Crawl}, {Change::Crawl, Change::Errors, Change::Pages}},
        {{Change::Folders, Change::Resources}, {}, {Change::Resources, Change::Folders}},
    };
    for (const auto& c : cases) {
        ChangeSet set = c.into;
        set.merge(c.from);
        EXPECT_EQ(set, c.merged);
        // Merging the other way round must give the same union.
        ChangeSet other = c.from;
        other.merge(c.into);
        EXPECT_EQ(other, c.merged);
    }
    // One-member sets differ when their members differ.
    EXPECT_NE(ChangeSet{Change::Pages}, ChangeSet{Change::Reserved});
}

}  // namespace
}  // namespace corvane
