#pragma once
#include <optional>
#include <string_view>

#include "platform/http_client.h"

namespace corvane {

// One line of an FTP LIST answer in the Unix ("drwxr-xr-x ... name") or
// the DOS ("01-31-24  10:30AM  <DIR>  name") layout. Times are taken as
// universal time; a Unix line without a year gets the latest year that
// does not put it after now. Absent for a line of neither layout ("total 8").
std::optional<FtpEntry> parseFtpListLine(std::string_view line, TimePoint now);

}  // namespace corvane
