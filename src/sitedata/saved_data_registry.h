#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/ini.h"
#include "sitedata/load_source.h"

// The saved-data registry in CORVX.ini: section "saved data" lists the
// names in list order (name = folder), and a section named after each
// holds its description keys.
namespace corvane {

struct SavedDataEntry {
    std::string name;    // as registered
    std::string folder;  // without a final separator
};

using IniEntries = std::vector<std::pair<std::string, std::string>>;

class SavedDataRegistry {
public:
    SavedDataRegistry(std::filesystem::path iniPath, std::filesystem::path programFolder)
        : ini_(std::move(iniPath)), programFolder_(std::move(programFolder)) {}

    IniFile& ini() { return ini_; }
    const std::filesystem::path& programFolder() const { return programFolder_; }

    // The entries in list order, each with its data folder.
    std::vector<SavedDataEntry> list() const;
    // The entry whose name matches without regard to case.
    std::optional<SavedDataEntry> find(std::string_view name) const;
    // The entry whose data folder is `folder`. Two entries must never share
    // one: deleting either would delete the other's files.
    std::optional<SavedDataEntry> findByFolder(const std::filesystem::path& folder) const;

    // The data folder of a name: `data_path` of its section, else the
    // folder under "saved data", else the program folder + name.
    std::filesystem::path folderOf(std::string_view name) const;

    // Registers `name` with `folder`. A new name goes to the top; an
    // existing one moves there only when `toTop`.
    void put(const std::string& name, const std::string& folder, bool toTop);
    // The key under "saved data" and the name's section.
    void remove(std::string_view name);
    // Moves the entry to `position` (0-based, clamped); false when unknown.
    bool reorder(std::string_view name, std::size_t position);
    // Rewrites "saved data" in this order.
    void writeOrder(const std::vector<SavedDataEntry>& entries);

    IniEntries description(std::string_view name) const;
    // Replaces the name's section.
    void writeDescription(const std::string& name, const IniEntries& entries);

private:
    IniFile ini_;
    std::filesystem::path programFolder_;
};

// Returns `path` as text without a final separator (the root stays "/").
std::string folderText(const std::filesystem::path& path);

// True when the two paths name one folder.
bool sameFolder(const std::filesystem::path& a, const std::filesystem::path& b);

// True when `inner` is `outer` or lies below it, symbolic links resolved.
bool folderContains(const std::filesystem::path& outer, const std::filesystem::path& inner);

// The value of a key in entries, compared without regard to case.
const std::string* findEntry(const IniEntries& entries, std::string_view key);
// Sets or appends a key.
void setEntry(IniEntries& entries, std::string_view key, std::string value);
void eraseEntry(IniEntries& entries, std::string_view key);

}  // namespace corvane
