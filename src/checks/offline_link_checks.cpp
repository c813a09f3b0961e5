/*
 * Builds check outcomes without any network request. Schemes that are not tested get a fixed
 * status, and local files get a status, date, size and content type read from the file system,
 * with the image picked by chooseLinkImage.
 */
#include "checks/offline_link_checks.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#include "checks/link_image.h"
#include "common/ascii.h"
#include "common/datetime.h"
#include "crawl/file_fields.h"
#include "url/url_parts.h"

namespace corvane {

namespace fs = std::filesystem;

LinkCheckOutcome fixedStatusOutcome(std::string_view address) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kStatuses = {{
        {"news:", "NEWS"}, {"gopher:", "GOPHER"}, {"mailto:", "MAIL"}, {"telnet:", "TELNET"},
        {"wais:", "WAIS"}, {"nntp:", "NNTP"}, {"tel", "TELEPHONE"},
    }};
    LinkCheckOutcome out;
    // Only the first eight characters are lowered, which covers the longest prefix; "telnet:"
    // comes before "tel", so it is not taken as a telephone link. With no match the status keeps
    // its default.
    const std::string lower = asciiLowerCopy(address.substr(0, 8));
    for (const auto& [prefix, status] : kStatuses)
        if (lower.starts_with(prefix)) {
            out.status = status;
            break;
        }
    out.date = out.size = out.type = "??";
    chooseLinkImage(out, false, "", "");
    return out;
}

LinkCheckOutcome localFileOutcome(std::string_view address) {
    LinkCheckOutcome out;
    std::string path;
    if (asciiLowerCopy(address.substr(0, 5)) == "file:")
        path = localPathOf(address);
    else if (isLocalPath(address))
        path = std::string(address);
    std::error_code ec;
    // is_regular_file reports failure through ec instead of throwing, so a missing path or a
    // folder both give "Not Found".
    if (path.empty() || !fs::is_regular_file(path, ec)) {
        out.status = "Not Found";
        out.date = out.size = out.type = "??";
        out.failed = true;
        chooseLinkImage(out, false, "", "");
        return out;
    }
    out.status = " OK";
    const std::string field = localDateField(path);
    if (field.size() > 1 && field[0] == '*') {
        out.dateValue = field.substr(1);
        out.date = displayDate(field);
    } else {
        out.date = field;
    }
    const auto bytes = fs::file_size(path, ec);
    out.size = ec ? "??" : std::to_string(bytes);
    out.type = localContentType(path);
    const std::string ext = plainExtension(path);
    std::string picture;
    if (ext == ".ico" && !ec && bytes <= kLinkIconLimit) {
        std::ifstream in(path, std::ios::binary);
        picture.assign(std::istreambuf_iterator<char>(in), {});
        // A stream left failed without reaching end of file drops the bytes read, so the entry
        // falls back to the plain image.
        if (!in && !in.eof()) picture.clear();
    }
    chooseLinkImage(out, false, ext, fileName(path), std::move(picture));
    return out;
}

}  // namespace corvane
