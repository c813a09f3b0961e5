/*
 * Sorts addresses into pages and resources by the extension of their file name plus query, and
 * maps addresses and content types to type extensions. classifyAddress builds that extension with
 * classExtension and consults isDynamicExtension. typeExtensionOfAddress also requires the
 * extension to be in a FileTypes registry. typeExtensionOfContentType looks for known subtype
 * words before falling back to the subtype itself.
 */
#include "url/link_class.h"

#include <array>

#include "url/url_parts.h"

namespace corvane {
namespace {

// These extensions count as dynamic only when exactly equal, in every use; the prefix, query and
// empty cases differ per use and follow in the switch.
constexpr std::array<std::string_view, 11> kEqualDynamic = {
    ".cgi", ".jsp", ".pl", ".inc", ".pm", ".jsw", ".jsv", ".cfc", ".phtml", ".lib", ".dbm"};

void lowerInPlace(std::string& s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

std::string lastDotExtension(std::string_view name) {
    size_t dot = name.rfind('.');
    std::string ext(dot == std::string_view::npos ? std::string_view{} : name.substr(dot));
    lowerInPlace(ext);
    return ext;
}

}  // namespace

bool isDynamicExtension(std::string_view ext, DynamicUse use) {
    for (std::string_view d : kEqualDynamic)
        if (ext == d) return true;
    switch (use) {
    case DynamicUse::Classification:
    case DynamicUse::AddressType:
        return ext.starts_with(".asp") || ext.starts_with(".php") || ext.starts_with(".cfm") ||
               ext.find('?') != std::string_view::npos;
    case DynamicUse::ResourceType:
        // Here ".asp" must match exactly, so ".aspx" is not dynamic for resource types, while an
        // empty extension is.
        return ext == ".asp" || ext.starts_with(".php") || ext.starts_with(".cfm") || ext.empty();
    }
    return false;
}

std::string classExtension(std::string_view address) {
    AddressSplit s = splitAddress(address);
    size_t dot = s.name.rfind('.');
    std::string ext;
    if (dot != std::string_view::npos) ext.append(s.name.substr(dot));
    ext.append(s.query);
    lowerInPlace(ext);
    return ext;
}

LinkClass classifyAddress(std::string_view address) {
    std::string ext = classExtension(address);
    // Any extension containing "htm" is a page, including ".shtml" and a query such as
    // ".php?f=x.htm". This test runs before the dynamic test.
    if (ext.empty() || ext.find("htm") != std::string::npos) return LinkClass::Page;
    if (isDynamicExtension(ext, DynamicUse::Classification))
        return isWebAddress(address) ? LinkClass::Page : LinkClass::Resource;
    return LinkClass::Resource;
}

std::string typeExtensionOfAddress(std::string_view address, const FileTypes& types) {
    // A query makes the type unknowable from the address, so it is refused before the file name is
    // looked at.
    if (address.find('?') != std::string_view::npos) return "???";
    std::string_view name = fileName(address);
    if (name.empty()) return ".html";
    std::string ext = lastDotExtension(name);
    if (ext.empty() || isDynamicExtension(ext, DynamicUse::AddressType) || !types.has(ext)) return "???";
    return ext;
}

std::string typeExtensionOfContentType(std::string_view contentType, std::string_view extension) {
    // Content types are case-insensitive: "Text/HTML" is html too.
    std::string type(contentType);
    lowerInPlace(type);
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 11> kRules = {{
        {"html", ".htm"}, {"plain", ".txt"}, {"javascript", ".js"}, {"jpeg", ".jpg"},
        {"gif", ".gif"}, {"bmp", ".bmp"}, {"png", ".png"}, {"tiff", ".tiff"},
        {"wav", ".wav"}, {"xml", ".xml"}, {"jason", ".jason"},
    }};
    for (const auto& [text, ext] : kRules)
        if (type.find(text) != std::string::npos) return std::string(ext);
    size_t slash = type.find('/');
    if (slash == std::string::npos) return std::string(extension);
    std::string_view sub = std::string_view(type).substr(slash + 1);
    // Parameters after ';' and trailing blanks are cut: "Application/PDF; q=1" gives ".pdf".
    sub = sub.substr(0, sub.find(';'));
    while (!sub.empty() && (sub.back() == ' ' || sub.back() == '\t')) sub.remove_suffix(1);
    // Extensions end up in file names; a server's type may not add folders.
    std::string ext = ".";
    for (char c : sub)
        if (c != '/' && c != '\\') ext += c;
    return ext;
}

}  // namespace corvane
