#include "sitedata/redirect_record.h"

#include "sitedata/field_forms.h"

namespace corvane {

std::vector<std::string> RedirectRecord::toLines() const {
    return {source, outside ? target + std::string(kOutsideMark) : target};
}

RedirectRecord RedirectRecord::fromLines(const std::string* lines) {
    RedirectRecord r;
    r.source = lines[0];
    r.target = lines[1];
    // The mark may stand anywhere in the line; it never belongs to the address.
    if (auto at = r.target.find(kOutsideMark); at != std::string::npos) {
        r.outside = true;
        r.target.erase(at, kOutsideMark.size());
    }
    return r;
}

}  // namespace corvane
