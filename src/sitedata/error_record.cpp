#include "sitedata/error_record.h"

#include <tuple>

#include "sitedata/field_forms.h"

namespace corvane {

std::vector<std::string> ErrorRecord::toLines() const {
    return {address, message + std::string(kExtraMark) + referrer};
}

ErrorRecord ErrorRecord::fromLines(const std::string* lines) {
    ErrorRecord r;
    r.address = lines[0];
    // The message is the server's text and may hold anything; the referrer
    // is an address without fragment, so the last mark is the separator.
    std::tie(r.message, r.referrer) = splitAtLast(lines[1], kExtraMark);
    return r;
}

}  // namespace corvane
