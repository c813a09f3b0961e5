/*
 * Turns an external-link record into its six OuterList.cvx lines and back. toLines and fromLines
 * use the same field order, with the icon written as a number.
 */
#include "sitedata/outer_record.h"

#include "sitedata/field_forms.h"

namespace corvane {

// Only the address is set, so every result keeps its "(unchecked)" default and the icon stays
// kOuterDefaultIcon.
OuterRecord OuterRecord::unchecked(std::string address) {
    OuterRecord r;
    r.address = std::move(address);
    return r;
}

std::vector<std::string> OuterRecord::toLines() const {
    return {address, status, date, detail, further, std::to_string(icon)};
}

// lines must point to at least six strings.
OuterRecord OuterRecord::fromLines(const std::string* lines) {
    OuterRecord r;
    r.address = lines[0];
    r.status = lines[1];
    r.date = lines[2];
    r.detail = lines[3];
    r.further = lines[4];
    r.icon = parseIconIndex(lines[5]).value_or(kOuterDefaultIcon);
    return r;
}

}  // namespace corvane
