/*
 * Reads and writes the keyword, credentials and post data kept for one start address, each in its
 * own section under the exact address string, with the password passed through the cipher.
 */
#include "config/site_values.h"

#include "config/password_cipher.h"
#include "common/error.h"

namespace corvane {

SiteValues readSiteValues(const IniFile& ini, const std::string& address) {
    SiteValues v;
    v.keyword = ini.readString("keywords", address);
    v.getKeyword = !v.keyword.empty();
    v.userName = ini.readString("network ID", address);
    try {
        // decipherPassword throws on text that is not Base64; that leaves the password empty.
        v.password = decipherPassword(ini.readString("network password", address));
    } catch (const Error&) {
        v.password.clear();
    }
    // Credentials are kept only as a complete pair.
    if (v.userName.empty() || v.password.empty()) {
        v.userName.clear();
        v.password.clear();
    }
    v.postData = ini.readString("post data", address);
    return v;
}

void writeSiteValues(IniFile& ini, const std::string& address, const SiteValues& values) {
    std::vector<IniUpdate> updates;
    // An empty keyword or password adds no update for its key, while the user name and post data
    // are always written, even when empty.
    if (!values.keyword.empty()) updates.push_back({"keywords", address, values.keyword});
    updates.push_back({"network ID", address, values.userName});
    if (!values.password.empty()) updates.push_back({"network password", address, encipherPassword(values.password)});
    updates.push_back({"post data", address, values.postData});
    ini.write(updates);
}

}  // namespace corvane
