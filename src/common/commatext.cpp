#include "common/commatext.h"

namespace corvane {

namespace {

// Bytes of 0x80 and above belong to multi-byte UTF-8 characters and are
// never delimiters, so a byte-wise scan steps over such characters whole.
bool isBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

bool needsQuotes(std::string_view value) {
    for (char c : value) {
        if (isBlank(c) || c == ',' || c == '"') return true;
    }
    return false;
}

}  // namespace

std::string joinCommaText(const std::vector<std::string>& values) {
    // Without the quotes a lone empty value would read back as no value.
    if (values.size() == 1 && values.front().empty()) return "\"\"";
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += ',';
        const std::string& v = values[i];
        if (!needsQuotes(v)) {
            out += v;
            continue;
        }
        out += '"';
        for (char c : v) {
            if (c == '"') out += '"';
            out += c;
        }
        out += '"';
    }
    return out;
}

std::vector<std::string> splitCommaText(std::string_view text) {
    std::vector<std::string> values;
    const std::size_t n = text.size();
    std::size_t p = 0;
    // NUL counts as a blank too: unlike a C string it does not end the text,
    // and leaving it unskipped would stall the scan.
    auto skipBlanks = [&] {
        while (p < n && isBlank(text[p])) ++p;
    };
    skipBlanks();
    while (p < n) {
        std::string value;
        if (text[p] == '"') {
            // An unterminated quote takes the rest of the text.
            ++p;
            while (p < n) {
                if (text[p] == '"') {
                    if (p + 1 < n && text[p + 1] == '"') {
                        value += '"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                value += text[p++];
            }
        } else {
            const std::size_t start = p;
            while (p < n && !isBlank(text[p]) && text[p] != ',') ++p;
            value.assign(text.substr(start, p - start));
        }
        values.push_back(std::move(value));
        // Text right after a closing quote or a blank, with no comma between,
        // starts the next value: only blanks and one comma separate values.
        skipBlanks();
        if (p < n && text[p] == ',') {
            if (p + 1 == n) values.emplace_back();
            ++p;
            skipBlanks();
        }
    }
    return values;
}

std::string csvField(std::string_view value) {
    if (value.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(value);
    std::string out = "\"";
    for (char c : value) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

}  // namespace corvane
