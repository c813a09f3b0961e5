/*
 * Turns the desktop program's parameters into a CommandLine record and then uses it in two
 * separate ways. applyCommandLine copies only the options whose "Given" flag is set into this
 * run's Settings and SiteValues. storeCommandLine writes keywords and credentials into the
 * configuration file. Parameters are examined in order, so a later switch overrides an earlier
 * one, and each "/G:" is paired with the address seen before it.
 */
#include "app/command_line.h"

#include "config/password_cipher.h"

namespace corvane {
namespace {

// What follows a value switch. The marker may stand anywhere in the
// parameter ("containing"); the value is what follows it.
bool valueAfter(const std::string& arg, std::string_view marker, std::string& value) {
    // The first occurrence of the marker counts, wherever it stands: "x/U:bob" gives "bob", and
    // "/U:a/U:b" gives "a/U:b".
    size_t at = arg.find(marker);
    if (at == std::string::npos) return false;
    value = arg.substr(at + marker.size());
    return true;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    for (const std::string& a : args) {
        std::string value;
        // The address test runs first, so an address that happens to contain "/G:" is taken as the
        // address, not as a keyword.
        if (a.starts_with("http://") || a.starts_with("https://")) {
            cl.address = a;
        } else if (a.size() == 4 && a[0] == '/' && a[2] == ':' && (a[3] == '0' || a[3] == '1') &&
                   std::string_view("HRCQ").find(a[1]) != std::string_view::npos) {
            const bool on = a[3] == '1';
            switch (a[1]) {
            case 'H': cl.includeHostname = on, cl.includeHostnameGiven = true; break;
            case 'R': cl.checkResources = on, cl.checkResourcesGiven = true; break;
            case 'C': cl.checkCgi = on, cl.checkCgiGiven = true; break;
            case 'Q': cl.getQuery = on, cl.getQueryGiven = true; break;
            }
        } else if (valueAfter(a, "/G:", value)) {
            cl.keyword = value;
            cl.keywordGiven = true;
            cl.getKeyword = true;
            // The pair takes the address as it stands at this point, which is empty if no address
            // came earlier.
            cl.keywordsToStore.emplace_back(cl.address, value);
        } else if (a == "/X") {
            cl.keywordGiven = true;
            // "/X" turns keyword search off but leaves any keyword text parsed earlier in the
            // record.
            cl.getKeyword = false;
        } else if (valueAfter(a, "/U:", value)) {
            cl.userName = value, cl.userGiven = true;
        } else if (valueAfter(a, "/P:", value)) {
            cl.password = value, cl.passwordGiven = true;
        } else if (valueAfter(a, "/S:", value)) {
            cl.postData = value, cl.postGiven = true;
        }
    }
    return cl;
}

void applyCommandLine(const CommandLine& cl, Settings& s, SiteValues& site) {
    if (cl.includeHostnameGiven) s.includeHostname = cl.includeHostname;
    if (cl.checkResourcesGiven) s.checkResources = cl.checkResources;
    if (cl.checkCgiGiven) s.checkCgi = cl.checkCgi;
    if (cl.getQueryGiven) s.getQuery = cl.getQuery;
    if (cl.keywordGiven) {
        s.getKeyword = cl.getKeyword;
        // The keyword text is replaced only when search is on, so a final "/X" switches it off
        // without clearing the stored keyword.
        if (cl.getKeyword) s.keyword = cl.keyword;
    }
    if (cl.userGiven) site.userName = cl.userName;
    if (cl.passwordGiven) site.password = cl.password;
    if (cl.postGiven) site.postData = cl.postData;
}

void storeCommandLine(const CommandLine& cl, IniFile& ini) {
    for (const auto& [address, keyword] : cl.keywordsToStore)
        if (!address.empty()) ini.writeString("keywords", address, keyword);
    // Credentials are stored only when an address, a user name and a password were all given; one
    // of them alone writes nothing.
    if (!cl.address.empty() && cl.userGiven && cl.passwordGiven) {
        ini.writeString("network ID", cl.address, cl.userName);
        ini.writeString("network password", cl.address, encipherPassword(cl.password));
    }
}

}  // namespace corvane
