#pragma once
#include <string>
#include <utility>
#include <vector>

#include "config/settings.h"
#include "config/site_values.h"
#include "common/ini.h"

namespace corvane {

// The desktop program's parameters: a start address ("http://" or
// "https://") and the switches "/H:" "/R:" "/C:" "/Q:" (1 or 0), "/G:",
// "/X", "/U:", "/P:", "/S:". Every parameter is examined in turn, so later
// ones win; anything else is ignored.
struct CommandLine {
    std::string address;  // the last address given; empty when none
    bool includeHostname = false, includeHostnameGiven = false;
    bool checkResources = false, checkResourcesGiven = false;
    bool checkCgi = false, checkCgiGiven = false;
    bool getQuery = false, getQueryGiven = false;
    bool keywordGiven = false;  // "/G:" or "/X", whichever came last
    bool getKeyword = false;
    std::string keyword;
    // Each "/G:" with the address given before it, in order.
    std::vector<std::pair<std::string, std::string>> keywordsToStore;
    bool userGiven = false, passwordGiven = false, postGiven = false;
    std::string userName, password, postData;
};

CommandLine parseCommandLine(const std::vector<std::string>& args);

// The in-memory options of this run; nothing is written.
void applyCommandLine(const CommandLine& cl, Settings& settings, SiteValues& site);

// What the parameters store in the configuration file: the keyword of "/G:"
// under the address given before it (when there was one: an empty key
// could not be read back), and a user name with a password for the start
// address, enciphered.
void storeCommandLine(const CommandLine& cl, IniFile& ini);

}  // namespace corvane
