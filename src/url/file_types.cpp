/*
 * Parses mime.types text into a map from lower-case extension to content type and answers look-ups
 * by extension with or without a dot. systemFileTypes reads the system file once into a
 * function-local static.
 */
#include "url/file_types.h"

#include <fstream>
#include <sstream>

namespace corvane {
namespace {

std::string lowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

}  // namespace

FileTypes::FileTypes(std::string_view text) {
    while (!text.empty()) {
        size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
        // Everything from '#' on is dropped, so a line that holds only a comment yields no words
        // and adds nothing.
        line = line.substr(0, line.find('#'));

        std::string_view type;
        while (!line.empty()) {
            while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
            size_t end = 0;
            while (end < line.size() && !isBlank(line[end])) ++end;
            if (end == 0) break;
            std::string_view word = line.substr(0, end);
            line.remove_prefix(end);
            // The first word of a line is the type and every later word is one of its extensions:
            // "image/jpeg jpeg JPG" maps both jpeg and jpg to image/jpeg.
            if (type.empty()) type = word;
            else types_.try_emplace(lowerAscii(word), type);  // the first listing wins
        }
    }
}

FileTypes FileTypes::fromFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return FileTypes(text.str());
}

std::string_view FileTypes::contentTypeOf(std::string_view extension) const {
    if (extension.starts_with('.')) extension.remove_prefix(1);
    if (extension.empty()) return {};
    // Keys were lowered when stored, so the look-up lowers too, and ".JPG" finds the same entry as
    // "jpg".
    auto it = types_.find(lowerAscii(extension));
    return it == types_.end() ? std::string_view{} : std::string_view(it->second);
}

const FileTypes& systemFileTypes() {
    static const FileTypes types = FileTypes::fromFile("/etc/mime.types");
    return types;
}

}  // namespace corvane
