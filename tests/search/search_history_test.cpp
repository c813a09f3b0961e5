#include "search/search_history.h"

#include <gtest/gtest.h>

#include "common/ini.h"
#include "support/temp_home.h"

// The search words a site keeps in the configuration file.
namespace corvane {
namespace {

TEST(SearchHistory, EachWordOnceWholeEntriesCompared) {
    test::TempDir dir;
    IniFile config(dir.path() / "CORVX.ini");
    EXPECT_TRUE(rememberSearchWord(config, "", "cab"));
    EXPECT_FALSE(rememberSearchWord(config, "", "cab"));
    // "ab" is only the end of an entry: a word of its own.
    EXPECT_TRUE(rememberSearchWord(config, "", "ab"));
    EXPECT_EQ(config.readString("Any Site", "search"), "cab#$ab#$");
    EXPECT_EQ(searchHistory(config, ""), (std::vector<std::string>{"cab", "ab"}));
    // Opened saved data keeps its own.
    EXPECT_TRUE(rememberSearchWord(config, "mysite", "ab"));
    EXPECT_EQ(searchHistory(config, "mysite"), std::vector<std::string>{"ab"});
}

TEST(SearchHistory, WordsTheFileCannotKeepAreNotStored) {
    test::TempDir dir;
    IniFile config(dir.path() / "CORVX.ini");
    for (const char* word : {"two\nlines", "a\r\n[options]", "a#$b", "", "😀"}) {
        EXPECT_FALSE(isStorableSearchWord(word)) << word;
        EXPECT_FALSE(rememberSearchWord(config, "", word)) << word;
    }
    EXPECT_FALSE(config.sectionExists("Any Site"));
    EXPECT_FALSE(config.sectionExists("options"));
    EXPECT_TRUE(isStorableSearchWord("日本語 # $"));
}

}  // namespace
}  // namespace corvane
