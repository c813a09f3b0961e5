/*
 * Finds which folder and description a load reads, and records the page-list check back where that
 * description came from. findLoadSource tries the temporary data name first, then a configuration
 * section named after the data, then the "saved data" registration with an old data.dbx.
 * recordListChecked writes check_list_cvx=1 to the place that matches the source's origin.
 */
#include "sitedata/load_source.h"

#include "common/ascii.h"
#include "common/ini.h"
#include "common/program_folder.h"
#include "sitedata/data_files.h"
#include "sitedata/load_texts.h"

namespace corvane {
namespace fs = std::filesystem;

LoadEnvironment LoadEnvironment::standard() { return {corvane::programFolder(), configFilePath()}; }

fs::path LoadEnvironment::temporaryFolder() const { return programFolder / datafile::kTemporaryFolder; }

bool isTemporaryDataName(std::string_view name) { return equalsNoCase(name, datafile::kTemporaryFolder); }

// An OldDescription writes nothing, and its description is never read with check_list_cvx, so such
// a source has its page list repaired on every load.
void LoadSource::recordListChecked(const LoadEnvironment& env) const {
    switch (origin) {
    case Origin::TemporaryDescription:
        IniFile(folder / datafile::kDescription).writeString(kDescriptionSection, "check_list_cvx", "1");
        break;
    case Origin::ConfigSection:
        IniFile(env.configFile).writeString(name, "check_list_cvx", "1");
        break;
    case Origin::OldDescription:
        break;
    }
}

LoadSourceResult findLoadSource(std::string_view name, const LoadEnvironment& env) {
    LoadSource s;
    s.name = std::string(name);
    std::error_code ec;
    // Temporary data returns here, before the URL and folder checks that other sources must pass.
    if (isTemporaryDataName(name)) {
        s.origin = LoadSource::Origin::TemporaryDescription;
        s.folder = env.temporaryFolder();
        s.description = DescriptionFile(s.folder / datafile::kDescription).read();
        s.description.dataPath = s.folder.string();
        return {std::move(s), {}};
    }

    const IniFile config(env.configFile);
    // The registered path is read whether or not the section exists, and serves both branches
    // below.
    const std::string registered = config.readString(kSavedDataSection, name);
    if (config.sectionExists(name)) {
        s.origin = LoadSource::Origin::ConfigSection;
        s.description = parseDescription(config.entries(name));
        std::string path = s.description.dataPath;
        if (path.empty()) path = registered;
        // The folder is chosen in this order: the description's path, then the registered path,
        // then the program folder joined with the name. For a section "Site1" with neither path,
        // the folder is programFolder/Site1.
        s.folder = path.empty() ? env.programFolder / std::string(name) : fs::path(path);
    } else {
        s.origin = LoadSource::Origin::OldDescription;
        s.folder = registered;
        const fs::path old = s.folder / kOldDescriptionFile;
        // With no registration the folder stays empty and the URL is never read, so the check
        // below reports that no such data exists.
        if (!registered.empty() && fs::is_regular_file(old, ec)) {
            // The old file is trusted for these two keys only.
            const IniFile dbx(old);
            s.description.url = dbx.readString(kDescriptionSection, "URL");
            s.description.mainFolder = dbx.readBool(kDescriptionSection, "MainFolder", false);
        }
    }
    if (s.description.url.empty()) return {std::nullopt, loadtext::noSuchData(name)};
    if (!fs::is_directory(s.folder, ec)) return {std::nullopt, loadtext::folderMissing(s.folder.string())};
    // The resolved folder replaces whatever path the description held.
    s.description.dataPath = s.folder.string();
    return {std::move(s), {}};
}

}  // namespace corvane
