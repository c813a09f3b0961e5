#pragma once
#include <string>

#include "common/ini.h"

namespace corvane {

// Values kept per start address, under the exact address string.
struct SiteValues {
    std::string keyword;
    bool getKeyword = false;  // a stored keyword switches the keyword test on
    std::string userName;     // basic authentication, only as a pair
    std::string password;
    std::string postData;
};

// A stored password that does not decode counts as none, which also clears
// the user name.
SiteValues readSiteValues(const IniFile& ini, const std::string& address);

// What the settings dialog's OK stores for the address: the keyword when
// set, the user name, the password (enciphered) when set, the post data.
void writeSiteValues(IniFile& ini, const std::string& address, const SiteValues& values);

}  // namespace corvane
