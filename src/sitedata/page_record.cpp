/*
 * Turns a page record into its ten lines and back. Title, keywords and heading are Base64 text.
 * Row and referrer share one line joined by kReferrerMark, and the description line is
 * kDescriptionMark followed by Base64.
 */
#include "sitedata/page_record.h"

#include <tuple>

#include "common/base64.h"
#include "common/error.h"
#include "sitedata/field_forms.h"

namespace corvane {

std::vector<std::string> PageRecord::toLines() const {
    // An empty title is written as the address, matching the fallback that pageRow uses.
    return {
        base64EncodeText(title.empty() ? address : title),
        row + std::string(kReferrerMark) + referrer,
        address,
        date,
        size,
        contentType,
        std::to_string(icon),
        std::string(kDescriptionMark) + base64EncodeText(description),
        base64EncodeText(keywords),
        base64EncodeText(heading),
    };
}

// lines must point to at least ten strings. A bad icon line, or a description line without its
// mark, throws Error.
PageRecord PageRecord::fromLines(const std::string* lines) {
    PageRecord r;
    r.title = base64DecodeText(lines[0]);
    // Only the first mark splits the line, so a referrer that holds the mark stays whole.
    std::tie(r.row, r.referrer) = splitAtFirst(lines[1], kReferrerMark);
    r.address = lines[2];
    r.date = lines[3];
    r.size = lines[4];
    r.contentType = lines[5];
    auto icon = parseIconIndex(lines[6]);
    if (!icon) throw Error("アイコン番号が不正です: " + lines[6]);
    r.icon = *icon;
    if (!lines[7].starts_with(kDescriptionMark)) throw Error("説明の行が不正です: " + lines[7]);
    r.description = base64DecodeText(std::string_view(lines[7]).substr(kDescriptionMark.size()));
    r.keywords = base64DecodeText(lines[8]);
    r.heading = base64DecodeText(lines[9]);
    return r;
}

}  // namespace corvane
