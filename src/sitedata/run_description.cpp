/*
 * Writes and reads the run description, an INI section of _TemporaryData.exp. writeStart,
 * writeFinished and writeCounts each send their keys to IniFile. read finds the description
 * section, matched without regard to case, and hands its entries to parseDescription, which gives
 * defaults for missing or unreadable values.
 */
#include "sitedata/run_description.h"

#include <set>

#include "common/ascii.h"
#include "common/datetime.h"

namespace corvane {
namespace {

// Booleans are written as "1" and "0", which parseDescription reads back as non-zero and zero.
std::string flag(bool b) { return b ? "1" : "0"; }

}  // namespace

void DescriptionFile::writeStart(const RunStart& s) {
    const std::string sec(kDescriptionSection);
    std::vector<IniUpdate> u = {
        {sec, "URL", s.url},
        {sec, "data_path", s.dataPath},
        {sec, "data_name", s.dataName},
    };
    // registered is written only when the start sets it; a reader finding no key takes true.
    if (s.registered) u.push_back({sec, "registered", flag(*s.registered)});
    // MainFolder, LinkDetail and check_list_cvx are written as "1" on every start.
    u.insert(u.end(), {
        {sec, "MissionDate", formatDayCount(s.missionDate)},
        {sec, "MainFolder", "1"},
        {sec, "LinkDetail", "1"},
        {sec, "include_hostname", flag(s.includeHostname)},
        {sec, "get_keyword", flag(s.getKeyword)},
        {sec, "keyword", s.keyword},
        {sec, "check_resources", flag(s.checkResources)},
        {sec, "check_cgi", flag(s.checkCgi)},
        {sec, "get_query", flag(s.getQuery)},
        {sec, "check_list_cvx", "1"},
    });
    ini_.write(u);
}

void DescriptionFile::writeFinished(long long finished) {
    ini_.writeInt(kDescriptionSection, "finished", finished);
}

void DescriptionFile::writeCounts(long long checked, long long unchecked) {
    const std::string sec(kDescriptionSection);
    // requests is the sum of the two, so 40 checked and 60 unchecked give 100.
    ini_.write({{sec, "checked", std::to_string(checked)},
                {sec, "unchecked", std::to_string(unchecked)},
                {sec, "requests", std::to_string(checked + unchecked)}});
}

RunDescription parseDescription(const std::vector<std::pair<std::string, std::string>>& entries) {
    RunDescription d;
    // The first of a repeated key counts, as for every other lookup of the
    // file: the writer updates that one, so a later copy is stale.
    std::set<std::string> seen;
    for (const auto& entry : entries) {
        const std::string& key = entry.first;
        const std::string& value = entry.second;
        // Keys are compared in lower case, so "url" after "URL" is a repeat and is skipped.
        // Unknown keys are marked seen too, then match no branch.
        if (!seen.insert(asciiLowerCopy(key)).second) continue;
        // An unreadable integer takes the given default: "abc" gives 0 for checked and -1 for
        // unchecked_outerlinks.
        auto integer = [&](long long def) { return parseIniInteger(value).value_or(def); };
        auto boolean = [&](bool def) { return integer(def ? 1 : 0) != 0; };
        // registered, MainFolder and LinkDetail default to their current value, which is the
        // struct's default since repeats are skipped, so a bad value keeps true for registered.
        // finished takes parseIniInteger's optional as it is, with no default.
        if (equalsNoCase(key, "URL")) d.url = value;
        else if (equalsNoCase(key, "data_path")) d.dataPath = value;
        else if (equalsNoCase(key, "data_name")) d.dataName = value;
        else if (equalsNoCase(key, "registered")) d.registered = boolean(d.registered);
        else if (equalsNoCase(key, "MissionDate")) d.missionDate = parseDayCount(value);
        else if (equalsNoCase(key, "MainFolder")) d.mainFolder = boolean(d.mainFolder);
        else if (equalsNoCase(key, "LinkDetail")) d.linkDetail = boolean(d.linkDetail);
        else if (equalsNoCase(key, "include_hostname")) d.includeHostname = boolean(false);
        else if (equalsNoCase(key, "get_keyword")) d.getKeyword = boolean(false);
        else if (equalsNoCase(key, "check_resources")) d.checkResources = boolean(false);
        else if (equalsNoCase(key, "check_cgi")) d.checkCgi = boolean(false);
        else if (equalsNoCase(key, "get_query")) d.getQuery = boolean(false);
        else if (equalsNoCase(key, "keyword")) d.keyword = value;
        else if (equalsNoCase(key, "check_list_cvx")) d.checkListCvx = boolean(false);
        else if (equalsNoCase(key, "finished")) d.finished = parseIniInteger(value);
        else if (equalsNoCase(key, "checked")) d.checked = integer(0);
        else if (equalsNoCase(key, "unchecked")) d.unchecked = integer(0);
        else if (equalsNoCase(key, "requests")) d.requests = integer(0);
        else if (equalsNoCase(key, "totalsize")) d.totalSize = integer(0);
        else if (equalsNoCase(key, "unmeasured")) d.unmeasured = integer(0);
        else if (equalsNoCase(key, "unchecked_outerlinks")) d.uncheckedExternalLinks = integer(-1);
    }
    return d;
}

RunDescription DescriptionFile::read() const {
    // One read of the file for all keys.
    for (const auto& section : ini_.readAll())
        if (equalsNoCase(section.name, kDescriptionSection)) return parseDescription(section.entries);
    // With no description section the result holds only defaults; only the first matching section
    // is read.
    return RunDescription{};
}

}  // namespace corvane
