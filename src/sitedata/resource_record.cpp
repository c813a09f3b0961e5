/*
 * Turns a BinList.cvx resource record into its seven lines and back. Size and referrer share the
 * fifth line, joined by kReferrerMark.
 */
#include "sitedata/resource_record.h"

#include <tuple>

#include "common/error.h"
#include "sitedata/field_forms.h"

namespace corvane {

std::vector<std::string> ResourceRecord::toLines() const {
    return {name, row, address, date, size + std::string(kReferrerMark) + referrer, contentType,
            std::to_string(icon)};
}

ResourceRecord ResourceRecord::fromLines(const std::string* lines) {
    ResourceRecord r;
    r.name = lines[0];
    r.row = lines[1];
    r.address = lines[2];
    r.date = lines[3];
    // splitAtFirst parts the fifth line into size and referrer, the reverse of the join in
    // toLines.
    std::tie(r.size, r.referrer) = splitAtFirst(lines[4], kReferrerMark);
    r.contentType = lines[5];
    // lines must point at seven lines. An icon line that is not a valid index throws before r is
    // returned.
    auto icon = parseIconIndex(lines[6]);
    if (!icon) throw Error("アイコン番号が不正です: " + lines[6]);
    r.icon = *icon;
    return r;
}

}  // namespace corvane
