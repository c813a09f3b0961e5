#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/word_history.h"
#include "sitedata/site_model.h"

// Texts and small rules of the source view window: its status bar, the
// find dialog's history and where a save may write.
namespace corvane {

// "   12行:   3桁": line and column from 1, the column in characters.
std::string caretPositionText(std::size_t line, std::size_t column);
// Both ends in the caret form, joined by "  ～".
std::string selectionRangeText(std::size_t line1, std::size_t column1, std::size_t line2, std::size_t column2);
// The link-from tab's second status panel: the position from 1 + "行".
std::string entryRowText(std::size_t index);

// The configuration section of the per-site histories: the open saved
// data's name, else "Any Site".
std::string siteHistorySection(const DataIdentity& identity);

inline constexpr std::string_view kSourceHistoryKey = "searchinsource";

// The file an overwrite-save writes: only an existing local file that the
// address names; a web address names none.
std::optional<std::filesystem::path> sourceSavePath(std::string_view address);
// The name "名前を付けて保存" offers: the address's file name, else "index.htm".
std::string sourceSaveName(std::string_view address);

}  // namespace corvane

namespace corvane {

// The find dialog's options.
struct SourceFindOptions {
    bool caseSensitive = false;
    bool widthSensitive = false;  // "ｉｎ" does not find "in"
    bool wholeWord = false;
    bool ignoreLineBreaks = false;
    bool ignoreBlanks = false;
};

// An ECMAScript pattern that finds `text` in the editor under `options`
// (case is the caller's flag): a character with a full-width twin matches
// either, and blanks or line breaks may stand between the characters.
// Empty for an empty text.
std::string sourceFindPattern(std::string_view text, const SourceFindOptions& options);

}  // namespace corvane
