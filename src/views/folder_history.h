#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The folders visited in the tree, with the item that was selected in each
// when it was left, and the back and forward menus made from them.
namespace corvane {

struct FolderHistoryEntry {
    std::string name;             // the folder's name as shown
    std::size_t folderIndex = 0;
    int selection = -1;           // item selected when the folder was left; -1 none
    bool operator==(const FolderHistoryEntry&) const = default;
};

struct FolderHistoryMenuItem {
    std::string caption;   // the entry's name
    std::string hint;      // folder index "##" position "!$" selection
    std::size_t position;  // the entry to follow
    bool operator==(const FolderHistoryMenuItem&) const = default;
};

class FolderHistory {
public:
    static constexpr std::size_t kMenuItems = 10;

    void clear();

    // The focus moved to a folder. `leftSelection` is the item selected in
    // the folder being left (-1: none). While an entry is being followed
    // the move is the history's own and is not recorded again.
    void record(std::string name, std::size_t folderIndex, int leftSelection);
    // Starts following the entry at `position`, keeping `leftSelection` in
    // the current entry; the folder change that follows is not recorded.
    // Returns the entry to show. Call arrived() when the folder was already
    // the current one, as no focus change will follow then.
    const FolderHistoryEntry& follow(std::size_t position, int leftSelection);
    void arrived() { navigating_ = false; }
    bool navigating() const { return navigating_; }

    const std::vector<FolderHistoryEntry>& entries() const { return entries_; }
    std::size_t position() const { return position_; }
    // "name$$index##position!$selection", the form an entry is kept in.
    std::string entryText(std::size_t position) const;

    // From position - 1 down, and from position + 1 up; at most 10 each.
    std::vector<FolderHistoryMenuItem> backMenu() const;
    std::vector<FolderHistoryMenuItem> forwardMenu() const;
    bool canGoBack() const { return !entries_.empty() && position_ > 0; }
    bool canGoForward() const { return position_ + 1 < entries_.size(); }
    // "フォルダ「x」に戻る" LF "(Ctrl + ←)", or "戻る" without an entry.
    std::string backHint() const;
    std::string forwardHint() const;

private:
    FolderHistoryMenuItem menuItem(std::size_t position) const;

    std::vector<FolderHistoryEntry> entries_;
    std::size_t position_ = 0;
    bool navigating_ = false;
};

}  // namespace corvane
