#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

// The registry of file types: content types by file extension, as
// /etc/mime.types lists them.
namespace corvane {

class FileTypes {
public:
    FileTypes() = default;
    // The text of a mime.types file: "type ext ext ..." lines, "#" comments.
    explicit FileTypes(std::string_view mimeTypesText);
    // An unreadable file gives an empty registry.
    static FileTypes fromFile(const std::filesystem::path& path);

    // The content type of an extension (with or without its leading ".",
    // any case); empty when the registry has none.
    std::string_view contentTypeOf(std::string_view extension) const;
    bool has(std::string_view extension) const { return !contentTypeOf(extension).empty(); }

private:
    std::map<std::string, std::string, std::less<>> types_;
};

// /etc/mime.types, read on first use; safe to call from any thread.
const FileTypes& systemFileTypes();

}  // namespace corvane
