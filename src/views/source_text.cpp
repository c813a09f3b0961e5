/*
 * Loads the source of a page or resource for the source view, and prepares it for display and
 * saving. openSource cuts the fragment and default marker from the address, then either fetches it
 * over HTTP with a referrer or reads a local file, each up to the request's limit, and flags a
 * cut. convertSource picks a character code from the preview's charset or a meta declaration, a
 * title-based guess, or detection, and decodes the bytes; sourceBaseAddress then applies any base
 * href. sourceFromDocument builds the same result from text the preview already holds, and
 * sourceSaveBytes turns edited UTF-8 text back into the chosen code.
 */
#include "views/source_text.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "common/ascii.h"
#include "common/charset.h"
#include "common/encoding.h"
#include "crawl/http_fetch.h"
#include "html/html_charset.h"
#include "html/html_text_index.h"
#include "url/url_encoding.h"
#include "url/url_parts.h"
#include "url/url_resolve.h"
#include "views/link_relations.h"

namespace corvane {
namespace {

// UTF-16 text holds a zero byte in its markup; text a byte scan reads does not.
bool looksSixteenBit(std::string_view raw) { return raw.substr(0, 4096).find('\0') != std::string_view::npos; }

bool hasByteOrderMark(std::string_view raw) {
    return raw.starts_with("\xEF\xBB\xBF") || raw.starts_with("\xFE\xFF") || raw.starts_with("\xFF\xFE");
}

// A charset given by the preview takes the place of any declaration in the bytes.
int declaredCode(std::string_view raw, std::string_view previewCharset) {
    return previewCharset.empty() ? metaCharsetCode(raw) : declaredCharsetCode(asciiLowerCopy(previewCharset));
}

// Between "<title>" and "</title>", or after the ">" of "<title ...>".
std::optional<std::string_view> titleText(std::string_view raw) {
    // For "<title>" the text starts 7 bytes later; otherwise it starts after the ">" of a "<title
    // ..." tag.
    std::size_t begin = findNoCase(raw, "<title>");
    if (begin != kNoPos) {
        begin += 7;
    } else {
        begin = findNoCase(raw, "<title ");
        if (begin == kNoPos) return std::nullopt;
        begin = raw.find('>', begin);
        if (begin == kNoPos) return std::nullopt;
        ++begin;
    }
    const std::size_t end = findNoCase(raw, "</title>", begin);
    if (end == kNoPos) return std::nullopt;
    return raw.substr(begin, end - begin);
}

// A title is short, so its guess only stands when the whole text reads
// cleanly in that code.
bool wholeTextFits(std::string_view raw, int code) {
    // Only JIS, EUC-JP and UTF-8 guesses can stand; any other code makes the caller detect from
    // the whole text. JIS text is 7-bit, so any byte of 0x80 or more rules it out.
    switch (code) {
    case charset::Jis:
    case charset::Jis2:
        for (char c : raw)
            if (static_cast<unsigned char>(c) >= 0x80) return false;
        return true;
    case charset::EucJp:
        return toUtf8Exact(raw, "EUC-JP").has_value();
    case charset::Utf8Bom:
    case charset::Utf8:
        return isValidUtf8(raw);
    default:
        return false;
    }
}

std::string readLocalFile(const std::filesystem::path& path, std::uint64_t limit, bool& cut) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes;
    char block[kHttpReadBlock];
    // Reads in blocks, never asking for more than the limit leaves.
    while (in && bytes.size() < limit) {
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(sizeof block, limit - bytes.size()));
        in.read(block, static_cast<std::streamsize>(want));
        bytes.append(block, static_cast<std::size_t>(in.gcount()));
    }
    // A cut needs both the limit reached and a byte left in the file, so a file of exactly `limit`
    // bytes is not marked cut.
    cut = bytes.size() >= limit && in.peek() != std::char_traits<char>::eof();
    return bytes;
}

std::string fetchBody(const SourceRequest& request, const std::string& address, HttpClient* client, bool& cut) {
    std::string body;
    // Without a client the body stays empty, which openSource shows as the unavailable text.
    if (!client) return body;
    // No request is made when requestHeaders gives nothing for the referrer.
    const auto headers = requestHeaders(encodeAddress(request.referrer));
    if (!headers) return body;
    try {
        const auto response = client->open(HttpRequest{encodeAddress(address), *headers, std::nullopt});
        if (!response) return body;
        // readBody honours the request's stop and limit; only its Cut result sets the flag.
        cut = readBody(*response, body, {}, request.stop, request.limit) == BodyEnd::Cut;
    } catch (const std::exception&) {
        // A refused header: nothing was sent, and nothing arrives.
    }
    return body;
}

}  // namespace

// The "http" prefix is checked without case, so both http and https addresses count.
bool isHttpSource(std::string_view address) {
    return address.size() >= 4 && equalsNoCase(address.substr(0, 4), "http");
}

std::string sourceLocalPath(std::string_view address) {
    for (std::string_view prefix : {"file://localhost/", "file://"})
        if (address.size() >= prefix.size() && equalsNoCase(address.substr(0, prefix.size()), prefix)) {
            address.remove_prefix(prefix.size() - (prefix.back() == '/' ? 1 : 0));
            break;
        }
    return std::string(address);
}

std::string sourceAddress(std::string_view address) {
    std::string out(address.substr(0, address.find('#')));
    constexpr std::string_view kDefault = "[default]";
    for (std::size_t p; (p = out.find(kDefault)) != std::string::npos;) out.erase(p, kDefault.size());
    return out;
}

ConvertedSource convertSource(std::string_view raw, std::string_view previewCharset) {
    ConvertedSource out;
    int code = declaredCode(raw, previewCharset);
    // A UTF-16 declaration is dropped when the bytes do not look 16-bit.
    if ((code == charset::Utf16Le || code == charset::Utf16Be) && !looksSixteenBit(raw)) code = 0;
    // With no usable declaration, the code detected from the title is kept only if the whole text
    // fits it.
    if (code == 0) {
        if (const auto title = titleText(raw)) {
            const int titleCode = detectCharset(*title);
            if (wholeTextFits(raw, titleCode)) code = titleCode;
        }
    }
    // A byte-order mark outweighs any guess or declaration.
    if (code == 0 || hasByteOrderMark(raw)) code = detectCharset(raw);
    out.code = code;
    out.text = decodeCharset(raw, code);
    return out;
}

// Only the first "<base" counts. Its href must come before that tag's ">", with at most one space
// on each side of "=".
std::string sourceBaseAddress(std::string_view text, std::string_view address) {
    const std::string lower = asciiLowerCopy(text);
    const std::size_t base = lower.find("<base");
    if (base == std::string::npos) return std::string(address);
    const std::size_t tagEnd = lower.find('>', base);
    const std::size_t href = lower.find("href", base);
    if (href == std::string::npos || href > tagEnd) return std::string(address);
    std::size_t p = href + 4;
    if (p < lower.size() && lower[p] == ' ') ++p;
    if (p >= lower.size() || lower[p] != '=') return std::string(address);
    ++p;
    if (p < lower.size() && lower[p] == ' ') ++p;
    std::string_view value;
    if (p < text.size() && (text[p] == '"' || text[p] == '\'')) {
        const std::size_t end = text.find(text[p], p + 1);
        if (end == std::string_view::npos) return std::string(address);
        value = text.substr(p + 1, end - p - 1);
    } else {
        // An unquoted value runs to a ">" or a blank, or else to the end of the text.
        const std::size_t end = text.find_first_of("> \t\r\n", p);
        value = text.substr(p, end == std::string_view::npos ? std::string_view::npos : end - p);
    }
    value = trimBlanks(value);
    if (value.empty()) return std::string(address);
    const auto resolved = resolveAddress(address, value);
    // When resolving fails, the href value is returned as written.
    if (!resolved) return std::string(value);
    // A local page keeps its path form.
    if (!isHttpSource(address) && !address.starts_with("file:") && resolved->starts_with("file://"))
        return resolved->substr(7);
    return *resolved;
}

// The first page found linking to the address serves as the referrer; with none, the site's start
// address is used.
std::string sourceReferrer(const SiteModel& model, std::string_view address) {
    LinkFromOptions options;
    options.cutFragment = true;
    options.limit = 1;
    const LinkFromResult found = findLinkingPages(model, address, options);
    if (!found.pages.empty()) return found.pages.front().address;
    return encodeAddress(model.identity.startAddress);
}

std::optional<SourceText> openSource(const SourceRequest& request, HttpClient* client) {
    SourceText out;
    out.address = sourceAddress(request.address);
    std::string raw;
    if (isHttpSource(out.address)) {
        raw = fetchBody(request, out.address, client, out.cut);
    } else {
        const std::filesystem::path path = sourceLocalPath(out.address);
        std::error_code ec;
        // A local address that is not a regular file gives nullopt, while a failed HTTP fetch
        // still yields a result holding the unavailable text.
        if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
        raw = readLocalFile(path, request.limit, out.cut);
    }
    ConvertedSource converted = convertSource(raw, request.previewCharset);
    out.code = converted.code;
    out.text = std::move(converted.text);
    // The base address is read from the decoded text before the placeholder can replace it.
    out.baseAddress = sourceBaseAddress(out.text, out.address);
    out.arrived = !out.text.empty();
    if (!out.arrived) out.text = kSourceUnavailable;
    return out;
}

// The name is compared without its "?" query, so an ".xml" document never counts, even with a
// query.
bool sourceIsPreviewDocument(std::string_view address, std::string_view previewAddress) {
    if (address.empty() || address != previewAddress) return false;
    std::string_view name = fileName(address);
    name = name.substr(0, name.find('?'));
    return !(name.size() >= 4 && equalsNoCase(name.substr(name.size() - 4), ".xml"));
}

SourceText sourceFromDocument(std::string_view address, std::string_view documentUtf8, std::string_view charset) {
    SourceText out;
    out.address = sourceAddress(address);
    out.text = std::string(documentUtf8);
    // The document text is already UTF-8, so the charset name only chooses the code used when
    // saving.
    out.code = declaredCharsetCode(asciiLowerCopy(charset));
    if (out.code == 0 && !charset.empty()) {
        // Names the declaration rules do not list still name a code.
        const std::string lower = asciiLowerCopy(charset);
        if (lower == "utf-16le" || lower == "utf-16") out.code = charset::Utf16Le;
        else if (lower == "utf-16be") out.code = charset::Utf16Be;
        else if (lower == "windows-31j" || lower == "cp932") out.code = charset::ShiftJis;
    }
    out.baseAddress = sourceBaseAddress(out.text, out.address);
    out.arrived = !out.text.empty();
    if (!out.arrived) out.text = kSourceUnavailable;
    return out;
}

// Characters the target code cannot hold are written as numeric references. UTF-16 and UTF-8 with
// BOM get their byte-order mark written ahead of the text, while plain UTF-8 and any other code
// pass the text through unchanged.
std::string sourceSaveBytes(std::string_view utf8Text, int code) {
    switch (code) {
    case charset::Jis:
    case charset::Jis2:
        return fromUtf8(utf8Text, "ISO-2022-JP", Unmappable::NumericRef);
    case charset::EucJp:
        return fromUtf8(utf8Text, "EUC-JP-MS", Unmappable::NumericRef);
    case charset::ShiftJis:
    case charset::EucOrShiftJis:
        return fromUtf8(utf8Text, "CP932", Unmappable::NumericRef);
    case charset::Utf16Le:
        return "\xFF\xFE" + fromUtf8(utf8Text, "UTF-16LE", Unmappable::NumericRef);
    case charset::Utf16Be:
        return "\xFE\xFF" + fromUtf8(utf8Text, "UTF-16BE", Unmappable::NumericRef);
    case charset::Utf8Bom:
        return "\xEF\xBB\xBF" + std::string(utf8Text);
    default:
        return std::string(utf8Text);
    }
}

}  // namespace corvane
