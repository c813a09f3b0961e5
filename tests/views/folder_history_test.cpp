/*
 * Exercises FolderHistory, the back and forward list of visited folders. record adds an entry for
 * each focus change and cuts the forward entries when it is made from the middle of the list.
 * follow moves the position and starts a navigation, which the next record or an arrived call ends
 * without adding an entry. The tests also fix the hint texts, the menus of at most ten nearest
 * entries, the selection stored for each folder that is left, and the text form of an entry.
 */
#include <gtest/gtest.h>

#include "views/folder_history.h"

namespace corvane {
namespace {

// Reduces menu items to their captions, so a whole menu compares in one check.
std::vector<std::string> captions(const std::vector<FolderHistoryMenuItem>& items) {
    std::vector<std::string> out;
    for (const auto& i : items) out.push_back(i.caption);
    return out;
}

// Visits folders named "f<index>" in turn.
void visit(FolderHistory& h, std::initializer_list<int> folders, int selection = -1) {
    // The folder index equals the number in the name, so entries and captions can be matched by
    // eye.
    for (int f : folders) h.record("f" + std::to_string(f), static_cast<std::size_t>(f), selection);
}

TEST(FolderHistory, StartsEmptyWithBothWaysClosed) {
    FolderHistory h;
    EXPECT_FALSE(h.canGoBack());
    EXPECT_FALSE(h.canGoForward());
    EXPECT_EQ(h.backHint(), "戻る");
    EXPECT_EQ(h.forwardHint(), "進む");
    // One visit gives one entry at position 0, which has nothing behind it.
    visit(h, {0});
    EXPECT_FALSE(h.canGoBack());
    EXPECT_TRUE(h.backMenu().empty());
}

TEST(FolderHistory, GoingSomewhereNewFromTheMiddleDropsTheForwardEntries) {
    FolderHistory h;
    visit(h, {0, 1, 2, 3});
    h.follow(1, -1);
    h.record("f1", 1, -1);  // the focus change the follow causes
    EXPECT_EQ(h.position(), 1u);
    EXPECT_EQ(captions(h.forwardMenu()), (std::vector<std::string>{"f2", "f3"}));
    EXPECT_EQ(h.forwardHint(), "フォルダ「f2」に進む\n(Ctrl + →)");
    EXPECT_EQ(h.backHint(), "フォルダ「f0」に戻る\n(Ctrl + ←)");

    // Recording f5 from position 1 cuts f2 and f3. f0, f1 and f5 remain, with f5 at position 2.
    visit(h, {5});
    EXPECT_EQ(h.entries().size(), 3u);
    EXPECT_EQ(h.position(), 2u);
    EXPECT_FALSE(h.canGoForward());
    EXPECT_EQ(h.forwardHint(), "進む");
    EXPECT_EQ(captions(h.backMenu()), (std::vector<std::string>{"f1", "f0"}));
    // The entry text holds the caption, folder index 5 and position 2. A selection of -1 leaves
    // the field after the last marker empty.
    EXPECT_EQ(h.entryText(2), "f5$$5##2!$");
}

TEST(FolderHistory, MenusHoldAtMostTenEntriesNearestFirst) {
    FolderHistory h;
    // After 25 visits the position is 24, so the back menu runs from f23 down to f14 and stops at
    // ten entries.
    for (int i = 0; i < 25; ++i) visit(h, {i});
    EXPECT_EQ(h.entries().size(), 25u);
    const auto back = h.backMenu();
    ASSERT_EQ(back.size(), 10u);
    EXPECT_EQ(back.front().caption, "f23");
    EXPECT_EQ(back.back().caption, "f14");
    EXPECT_TRUE(h.forwardMenu().empty());

    // Following to position 2 leaves 22 entries ahead, and the forward menu shows only the nearest
    // ten, f3 to f12.
    h.follow(2, -1);
    h.record("f2", 2, -1);
    const auto forward = h.forwardMenu();
    ASSERT_EQ(forward.size(), 10u);
    EXPECT_EQ(forward.front().caption, "f3");
    EXPECT_EQ(forward.back().caption, "f12");
    EXPECT_EQ(captions(h.backMenu()), (std::vector<std::string>{"f1", "f0"}));
}

TEST(FolderHistory, TheSelectionOfALeftFolderComesBackWithIt) {
    FolderHistory h;
    h.record("f0", 0, -1);
    h.record("f1", 1, 4);  // item 4 of f0 was selected when f0 was left
    EXPECT_EQ(h.entries()[0].selection, 4);
    EXPECT_EQ(h.backMenu().front().hint, "0##0!$4");

    // Going back keeps what is selected in f1 now.
    const FolderHistoryEntry& e = h.follow(h.backMenu().front().position, 2);
    EXPECT_EQ(e.folderIndex, 0u);
    EXPECT_EQ(e.selection, 4);
    // navigating stays true from follow until the record that the follow causes, and that record
    // adds no entry.
    EXPECT_TRUE(h.navigating());
    h.record("f0", 0, 2);
    EXPECT_FALSE(h.navigating());
    EXPECT_EQ(h.entries().size(), 2u);
    // Following from position 1 stored the current selection 2 in the entry being left, which the
    // forward hint then shows.
    EXPECT_EQ(h.entries()[1].selection, 2);
    EXPECT_EQ(h.forwardMenu().front().hint, "1##1!$2");

    // Nothing selected when following leaves the stored selection alone.
    h.follow(1, -1);
    // arrived ends the navigation when no record comes after the follow.
    h.arrived();
    EXPECT_EQ(h.entries()[0].selection, 4);
    EXPECT_EQ(h.position(), 1u);
    // The next move is recorded again.
    h.record("f7", 7, -1);
    EXPECT_EQ(h.entries().size(), 3u);
    // record stores its selection argument in the entry being left, here -1 for position 1.
    EXPECT_EQ(h.entries()[1].selection, -1);
}

}  // namespace
}  // namespace corvane
