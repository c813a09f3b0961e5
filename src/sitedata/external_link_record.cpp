/*
 * Maps an OuterList.cvx record to and from its six lines in a fixed order: address, status, date,
 * size, type, then the icon in decimal.
 */
#include "sitedata/external_link_record.h"

#include "sitedata/field_forms.h"

namespace corvane {

ExternalLinkRecord ExternalLinkRecord::unchecked(std::string address) {
    ExternalLinkRecord r;
    r.address = std::move(address);
    return r;
}

std::vector<std::string> ExternalLinkRecord::toLines() const {
    return {address, status, date, size, type, std::to_string(icon)};
}

ExternalLinkRecord ExternalLinkRecord::fromLines(const std::string* lines) {
    ExternalLinkRecord r;
    r.address = lines[0];
    r.status = lines[1];
    r.date = lines[2];
    r.size = lines[3];
    r.type = lines[4];
    // An icon line such as "" or "x" reads as the default icon.
    r.icon = parseIconIndex(lines[5]).value_or(kExternalLinkDefaultIcon);
    return r;
}

}  // namespace corvane
