#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// An INI file in code page 932 with CR LF line ends. Every call opens the
// file, does its work and closes it, so the file on disk is always current.
// Sections and keys compare without regard to ASCII case; values are stored
// as they are. A missing file, section or key yields the default. Writes
// throw corvane::Error when the file cannot be written.
namespace corvane {

struct IniUpdate {
    std::string section;
    std::string key;
    std::string value;
};

// The integer of a stored value, as reads take it; nullopt when not a number.
std::optional<long long> parseIniInteger(std::string_view text);

struct IniSection {
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries;
};

class IniFile {
public:
    explicit IniFile(std::filesystem::path path) : path_(std::move(path)) {}
    const std::filesystem::path& path() const { return path_; }

    std::string readString(std::string_view section, std::string_view key,
                           std::string_view def = {}) const;
    // A value that is not a decimal integer yields the default.
    long long readInt(std::string_view section, std::string_view key, long long def) const;
    // Any non-zero integer is true.
    bool readBool(std::string_view section, std::string_view key, bool def) const;

    void writeString(std::string_view section, std::string_view key, std::string_view value);
    void writeInt(std::string_view section, std::string_view key, long long value);
    void writeBool(std::string_view section, std::string_view key, bool value);
    // Several keys in one open and close of the file.
    void write(const std::vector<IniUpdate>& updates);

    bool sectionExists(std::string_view section) const;
    bool keyExists(std::string_view section, std::string_view key) const;
    std::vector<std::string> sections() const;
    // Keys of a section in file order.
    std::vector<std::string> keys(std::string_view section) const;
    // Key and value pairs of a section in file order.
    std::vector<std::pair<std::string, std::string>> entries(std::string_view section) const;

    // The whole file in one read.
    std::vector<IniSection> readAll() const;

    void eraseSection(std::string_view section);
    void deleteKey(std::string_view section, std::string_view key);
    // Replaces a whole section with the given entries in one write.
    void replaceSection(std::string_view section,
                        const std::vector<std::pair<std::string, std::string>>& entries);

private:
    std::filesystem::path path_;
};

}  // namespace corvane
