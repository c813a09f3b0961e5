/*
 * Reads the description of saved data under a name into a StoredReport. The entries come from the
 * name's section of the configuration file, or else from the older description file in the folder
 * that the configuration registers for the name. Site facts are read straight from the entries,
 * and options, counts and date come through parseDescription. A name with neither source yields no
 * entries, so every field keeps its default.
 */
#include "reports/stored_report.h"

#include "common/ascii.h"
#include "common/datetime.h"
#include "common/ini.h"
#include "sitedata/load_source.h"
#include "sitedata/run_description.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

using Entries = std::vector<std::pair<std::string, std::string>>;

// The first of a repeated key counts, as for every other read of the file.
std::string value(const Entries& entries, std::string_view key) {
    // Keys match without regard to case, and a key that is absent yields an empty string.
    for (const auto& [k, v] : entries)
        if (equalsNoCase(k, key)) return v;
    return {};
}

Entries descriptionEntries(const fs::path& configFile, std::string_view name) {
    const IniFile config(configFile);
    if (config.sectionExists(name)) return config.entries(name);
    const std::string folder = config.readString(kSavedDataSection, name);
    std::error_code ec;
    // The error_code overloads keep a missing or unreachable folder from throwing, so it simply
    // yields no entries.
    if (folder.empty() || !fs::is_directory(folder, ec)) return {};
    const fs::path old = fs::path(folder) / kOldDescriptionFile;
    if (!fs::is_regular_file(old, ec)) return {};
    return IniFile(old).entries(kDescriptionSection);
}

}  // namespace

StoredReport readStoredReport(const fs::path& configFile, std::string_view name) {
    const Entries entries = descriptionEntries(configFile, name);
    StoredReport r;
    r.facts.statusCode = value(entries, "StatusCode");
    r.facts.hostName = value(entries, "HostName");
    r.facts.dns = value(entries, "DNS");
    r.facts.reverse = value(entries, "Reverse");
    r.facts.lastModified = value(entries, "LastModified");
    r.facts.serverSystem = value(entries, "ServerSystem");
    // The options and counts read as the loader reads them.
    const RunDescription d = parseDescription(entries);
    r.options = {d.includeHostname, d.getKeyword, d.keyword, d.checkResources, d.checkCgi, d.getQuery};
    r.counts.requests = d.requests;
    // Example: 10 requests with 15 checked gives 11, while 8 checked stays 8.
    r.counts.checked = d.checked > d.requests ? d.requests + 1 : d.checked;
    r.counts.unchecked = d.unchecked < 0 ? 0 : d.unchecked;
    // A description without a date leaves 0, which makes the report use the current time.
    r.missionDate = d.missionDate.value_or(0);
    return r;
}

}  // namespace corvane
