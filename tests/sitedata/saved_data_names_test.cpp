#include <gtest/gtest.h>

#include "sitedata/saved_data_names.h"

// Names of saved data become folder names, file names and INI sections.
namespace corvane {
namespace {

TEST(SavedDataNames, NamesThatWouldLeaveTheirFolderOrBreakTheIniFileAreRefused) {
    struct Case {
        std::string name;
        bool refused;
    };
    const std::vector<Case> cases = {
        {"サイト 2024", false},
        {"a..b", false},  // one ordinary folder name
        {".hidden", false},
        {"", true},
        {"a/b", true},
        {"/abs", true},
        {"a\\b", true},
        {".", true},
        {"..", true},
        {"a\x01" "b", true},
        {"a\x7f", true},
        {"a\xC2\x85" "b", true},  // NEL, a C1 control
        {"[x", true},
        {"x]", true},
        {"a=b", true},
        {" lead", true},
        {"trail ", true},
        {"\xE2\x82\xAC", true},  // no code page 932 form: the file would hold "?"
        {"\xFF", true},          // not UTF-8
        {"Saved Data", true},    // the registry's own section
        {"OPTIONS", true},
        {"uri", true},
    };
    for (const auto& c : cases) EXPECT_EQ(!nameRefusal(c.name).empty(), c.refused) << c.name;
}

TEST(SavedDataNames, ReservedNamesCompareWithoutCase) {
    for (auto n : {"TMP_", "tmp_", "_TemporaryData", "html", "Html"}) EXPECT_TRUE(isReservedName(n)) << n;
    for (auto n : {"TMP", "html2", "_Temporary"}) EXPECT_FALSE(isReservedName(n)) << n;
}

TEST(SavedDataNames, ThePrefillFromTheTitleIsANameTheDialogAccepts) {
    struct Case {
        std::string title, name;
    };
    const std::vector<Case> cases = {
        {"  トップページ　", "トップページ"},
        {"a\\b/c:d,e;f*g?h\"i<j>k|l", "a_b_c_d_e_f_g_h_i_j_k_l"},
        {"[新着]=情報", "_新着__情報"},
        {"tab\there", "tab_here"},
        {"..", ""},
        {"...", "..."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(prefillName(c.title), c.name) << c.title;
        if (!c.name.empty()) {
            EXPECT_EQ(nameRefusal(c.name), "") << c.name;
        }
    }
}

}  // namespace
}  // namespace corvane
