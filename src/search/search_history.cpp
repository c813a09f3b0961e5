/*
 * Reads and updates a site's list of searched words in the configuration file, in a section named
 * after the open saved data.
 */
#include "search/search_history.h"

#include "common/encoding.h"
#include "config/word_history.h"

namespace corvane {

std::vector<std::string> searchHistory(const IniFile& config, std::string_view openDataName) {
    return historyEntries(config.readString(historySection(openDataName), kSearchHistoryKey));
}

bool isStorableSearchWord(std::string_view word) {
    // Cheap refusals come first; only a word that passes them is sent through the code page round
    // trip.
    if (word.empty() || word.find_first_of("\r\n") != std::string_view::npos) return false;
    if (word.find("#$") != std::string_view::npos) return false;
    // One the file cannot hold would come back as "?" and be added again at every search.
    return cp932ToUtf8(utf8ToCp932(word)) == word;
}

bool rememberSearchWord(IniFile& config, std::string_view openDataName, std::string_view word) {
    if (!isStorableSearchWord(word)) return false;
    const std::string section = historySection(openDataName);
    const std::string stored = config.readString(section, kSearchHistoryKey);
    const std::string updated = historyWith(stored, word);
    // Nothing is written, and false is returned, when historyWith leaves the stored text
    // unchanged.
    if (updated == stored) return false;
    config.writeString(section, kSearchHistoryKey, updated);
    return true;
}

}  // namespace corvane
