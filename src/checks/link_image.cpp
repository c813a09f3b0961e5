/*
 * Maps a checked link to the key of the image its row shows. A content type reduces to a type
 * extension, and chooseLinkImage picks a fixed key, the type extension itself, or a key built from
 * an icon file's name that carries the icon's bytes.
 */
#include "checks/link_image.h"

#include <array>
#include <utility>

#include "common/ascii.h"
#include "url/link_class.h"

namespace corvane {

std::string typeClassOfContentType(std::string_view contentType, std::string_view fallback,
                                  std::string_view htmlClass) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kRules = {{
        {"plain", ".txt"}, {"javascript", ".js"}, {"jpeg", ".jpg"}, {"gif", ".gif"}, {"bmp", ".bmp"},
        {"png", ".png"}, {"tiff", ".tiff"}, {"wav", ".wav"}, {"xml", ".xml"},
    }};
    const std::string type = asciiLowerCopy(contentType);
    // html is tested before the table, so a type such as application/xhtml+xml gives htmlClass
    // rather than ".xml"; within the table the first word found wins.
    if (type.find("html") != std::string::npos) return std::string(htmlClass);
    for (const auto& [word, ext] : kRules)
        if (type.find(word) != std::string::npos) return std::string(ext);
    return std::string(fallback);
}

void chooseLinkImage(LinkCheckOutcome& outcome, bool http, std::string_view typeClass, std::string_view fileName,
                     std::string picture) {
    outcome.picture.clear();
    if (outcome.failed) {
        outcome.imageKey = kErrorImageKey;
        return;
    }
    std::string cls(typeClass);
    // Both spellings become ".html" before the dynamic test, so they share one image key.
    if (cls == ".htm" || cls == ".shtml") cls = ".html";
    if (http && (cls == "???" || (!cls.empty() && isDynamicExtension(cls, DynamicUse::ResourceType))))
        cls = typeClassOfContentType(outcome.type, cls, ".html");
    if (cls == ".exe") {
        outcome.imageKey = kProgramImageKey;
    } else if (cls == ".ico") {
        if (picture.empty()) {
            outcome.imageKey = kPlainImageKey;
        } else {
            std::string key(fileName);
            // Only the first dot turns into '_': "favicon.ico" gives the key ".favicon_ico", and
            // "a.b.ico" gives ".a_b.ico".
            if (const auto dot = key.find('.'); dot != std::string::npos) key[dot] = '_';
            outcome.imageKey = "." + key;
            outcome.picture = std::move(picture);
        }
    } else if (!cls.empty()) {
        outcome.imageKey = cls;
    } else if (outcome.type == "ディレクトリ") {
        outcome.imageKey = kFolderImageKey;
    } else if (outcome.type == "ホスト") {
        outcome.imageKey = kHostImageKey;
    } else {
        outcome.imageKey = kPlainImageKey;
    }
}

}  // namespace corvane
