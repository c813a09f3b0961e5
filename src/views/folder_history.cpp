/*
 * Keeps a linear back/forward history of visited tree folders, with a cursor at position_, and
 * turns it into menu items, stored entry texts and tooltip hints. follow() sets navigating_ so
 * that the focus change it causes is skipped by the next record(); arrived() clears the flag when
 * no such change will come.
 */
#include "views/folder_history.h"

namespace corvane {

void FolderHistory::clear() {
    entries_.clear();
    position_ = 0;
    navigating_ = false;
}

// Example: entries A B C with the cursor on A after going back, then record D; B and C are
// dropped, D is appended, the cursor moves to D, and A keeps leftSelection.
void FolderHistory::record(std::string name, std::size_t folderIndex, int leftSelection) {
    if (navigating_) {
        navigating_ = false;
        return;
    }
    // Going somewhere new from the middle of the history drops what lay ahead.
    if (entries_.size() > 1 && position_ + 1 < entries_.size())
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(position_) + 1, entries_.end());
    // A new entry has no selection yet; it gets one only when it is left, either through the next
    // record or through follow.
    entries_.push_back({std::move(name), folderIndex, -1});
    position_ = entries_.size() - 1;
    // Any negative leftSelection is stored as -1.
    if (position_ > 0) entries_[position_ - 1].selection = leftSelection < 0 ? -1 : leftSelection;
}

const FolderHistoryEntry& FolderHistory::follow(std::size_t position, int leftSelection) {
    // A negative leftSelection leaves the current entry's saved selection as it was.
    if (position_ < entries_.size() && leftSelection >= 0) entries_[position_].selection = leftSelection;
    // An out-of-range position keeps the current cursor, so the current entry is returned; on an
    // empty history at() throws.
    position_ = position < entries_.size() ? position : position_;
    navigating_ = true;
    return entries_.at(position_);
}

std::string FolderHistory::entryText(std::size_t position) const {
    const FolderHistoryEntry& e = entries_.at(position);
    // Example: name "docs", folder index 3, position 2, selection 5 gives "docs$$3##2!$5"; with no
    // selection the text ends in "!$".
    return e.name + "$$" + menuItem(position).hint;
}

FolderHistoryMenuItem FolderHistory::menuItem(std::size_t position) const {
    const FolderHistoryEntry& e = entries_.at(position);
    return {e.name,
            std::to_string(e.folderIndex) + "##" + std::to_string(position) + "!$" +
                (e.selection < 0 ? std::string() : std::to_string(e.selection)),
            position};
}

std::vector<FolderHistoryMenuItem> FolderHistory::backMenu() const {
    std::vector<FolderHistoryMenuItem> items;
    // p-- > 0 visits position_ - 1 down to 0, nearest first; with the cursor at 0 the menu is
    // empty.
    for (std::size_t p = position_; p-- > 0 && items.size() < kMenuItems;) items.push_back(menuItem(p));
    return items;
}

std::vector<FolderHistoryMenuItem> FolderHistory::forwardMenu() const {
    std::vector<FolderHistoryMenuItem> items;
    for (std::size_t p = position_ + 1; p < entries_.size() && items.size() < kMenuItems; ++p)
        items.push_back(menuItem(p));
    return items;
}

std::string FolderHistory::backHint() const {
    if (!canGoBack()) return "戻る";
    return "フォルダ「" + entries_[position_ - 1].name + "」に戻る\n(Ctrl + ←)";
}

std::string FolderHistory::forwardHint() const {
    if (!canGoForward()) return "進む";
    return "フォルダ「" + entries_[position_ + 1].name + "」に進む\n(Ctrl + →)";
}

}  // namespace corvane
