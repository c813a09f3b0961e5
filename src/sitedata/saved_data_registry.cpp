/*
 * Reads and writes the saved-data registry through one IniFile, and supplies path and key helpers
 * used across the saved-data code. Every query rereads the whole file, so find, findByFolder and
 * folderOf see writes made just before them. put and reorder rebuild the "saved data" list from
 * list() and write it whole with writeOrder. A name's folder comes from its section's data_path,
 * then its listed value, then the program folder.
 */
#include "sitedata/saved_data_registry.h"

#include <algorithm>

#include "common/ascii.h"

namespace corvane {
namespace {

// Returns the first section whose name matches without regard to case, or null.
const IniSection* sectionIn(const std::vector<IniSection>& all, std::string_view name) {
    for (const auto& s : all)
        if (equalsNoCase(s.name, name)) return &s;
    return nullptr;
}

std::string folderFrom(const std::vector<IniSection>& all, const std::string& name, const std::string& listed,
                       const std::filesystem::path& programFolder) {
    // An empty data_path counts as absent. Example: a listed "/d/Shop" with data_path "/e/Shop"
    // gives "/e/Shop"; with neither set, the result is programFolder/name.
    if (const IniSection* s = sectionIn(all, name))
        if (const std::string* path = findEntry(s->entries, "data_path"); path && !path->empty()) return *path;
    if (!listed.empty()) return listed;
    return folderText(programFolder / name);
}

}  // namespace

std::string folderText(const std::filesystem::path& path) {
    std::string s = path.string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

bool sameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
    if (a.empty() || b.empty()) return false;
    std::error_code ec;
    // equivalent needs both paths to exist; the canonical comparison covers paths that do not
    // exist yet.
    if (std::filesystem::equivalent(a, b, ec)) return true;
    return std::filesystem::weakly_canonical(a, ec) == std::filesystem::weakly_canonical(b, ec) && !ec;
}

bool folderContains(const std::filesystem::path& outer, const std::filesystem::path& inner) {
    std::error_code ec;
    const auto o = std::filesystem::weakly_canonical(outer, ec);
    const auto i = std::filesystem::weakly_canonical(inner, ec);
    auto it = i.begin();
    // Walks outer's parts against inner's. Example: outer "/a/b" with inner "/a/b/c" is true; with
    // inner "/a", inner runs out first and the result is false.
    for (auto part = o.begin(); part != o.end(); ++part, ++it) {
        if (part->empty()) continue;  // a final separator
        if (it == i.end() || *it != *part) return false;
    }
    return true;
}

// The returned pointer points into entries and is valid only while entries stays unchanged.
const std::string* findEntry(const IniEntries& entries, std::string_view key) {
    for (const auto& [k, v] : entries)
        if (equalsNoCase(k, key)) return &v;
    return nullptr;
}

void setEntry(IniEntries& entries, std::string_view key, std::string value) {
    // The first match keeps its key spelling and position; only its value changes.
    for (auto& [k, v] : entries)
        if (equalsNoCase(k, key)) {
            v = std::move(value);
            return;
        }
    entries.emplace_back(std::string(key), std::move(value));
}

void eraseEntry(IniEntries& entries, std::string_view key) {
    // Removes every matching key, not only the first.
    std::erase_if(entries, [&](const auto& e) { return equalsNoCase(e.first, key); });
}

std::vector<SavedDataEntry> SavedDataRegistry::list() const {
    const auto all = ini_.readAll();
    std::vector<SavedDataEntry> out;
    // Each key of "saved data" is a name, in file order; a missing section gives an empty list.
    if (const IniSection* saved = sectionIn(all, kSavedDataSection))
        for (const auto& [name, folder] : saved->entries)
            out.push_back({name, folderFrom(all, name, folder, programFolder_)});
    return out;
}

std::optional<SavedDataEntry> SavedDataRegistry::find(std::string_view name) const {
    for (auto& e : list())
        if (equalsNoCase(e.name, name)) return e;
    return std::nullopt;
}

std::optional<SavedDataEntry> SavedDataRegistry::findByFolder(const std::filesystem::path& folder) const {
    for (auto& e : list())
        if (sameFolder(e.folder, folder)) return e;
    return std::nullopt;
}

std::filesystem::path SavedDataRegistry::folderOf(std::string_view name) const {
    const auto all = ini_.readAll();
    std::string listed;
    if (const IniSection* saved = sectionIn(all, kSavedDataSection))
        if (const std::string* f = findEntry(saved->entries, name)) listed = *f;
    return folderFrom(all, std::string(name), listed, programFolder_);
}

void SavedDataRegistry::writeOrder(const std::vector<SavedDataEntry>& entries) {
    IniEntries lines;
    lines.reserve(entries.size());
    for (const auto& e : entries) lines.emplace_back(e.name, e.folder);
    ini_.replaceSection(kSavedDataSection, lines);
}

void SavedDataRegistry::put(const std::string& name, const std::string& folder, bool toTop) {
    auto entries = list();
    // The name is found without regard to case but written as passed, so put can change its stored
    // spelling.
    auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return equalsNoCase(e.name, name); });
    // Example: with [A, B], put("B", f, false) replaces B in place; put("C", f, any) gives [C, A,
    // B]; put("B", f, true) gives [B, A].
    if (it != entries.end() && !toTop) {
        *it = {name, folder};
    } else {
        if (it != entries.end()) entries.erase(it);
        entries.insert(entries.begin(), {name, folder});
    }
    writeOrder(entries);
}

void SavedDataRegistry::remove(std::string_view name) {
    // Both the list key and the description section go; the folder on disk is not touched.
    ini_.deleteKey(kSavedDataSection, name);
    ini_.eraseSection(name);
}

bool SavedDataRegistry::reorder(std::string_view name, std::size_t position) {
    auto entries = list();
    auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return equalsNoCase(e.name, name); });
    if (it == entries.end()) return false;
    SavedDataEntry moved = *it;
    entries.erase(it);
    // Example: [A, B, C] with reorder("A", 5) removes A, clamps 5 to 2, and gives [B, C, A].
    position = std::min(position, entries.size());
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(position), std::move(moved));
    writeOrder(entries);
    return true;
}

IniEntries SavedDataRegistry::description(std::string_view name) const { return ini_.entries(name); }

// The whole section is replaced, so keys missing from entries are dropped.
void SavedDataRegistry::writeDescription(const std::string& name, const IniEntries& entries) {
    ini_.replaceSection(name, entries);
}

}  // namespace corvane
