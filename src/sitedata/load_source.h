#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "sitedata/run_description.h"

// Which folder and description a load reads: the temporary data by its
// fixed name, any other name as saved data registered in the
// configuration file.
namespace corvane {

struct LoadEnvironment {
    std::filesystem::path programFolder;  // holds _TemporaryData
    std::filesystem::path configFile;     // CORVX.ini
    // The program folder and configuration file of this process.
    static LoadEnvironment standard();
    std::filesystem::path temporaryFolder() const;
};

// "_TemporaryData", without regard to case like every data name.
bool isTemporaryDataName(std::string_view name);

inline constexpr std::string_view kSavedDataSection = "saved data";
inline constexpr std::string_view kOldDescriptionFile = "data.dbx";

struct LoadSource {
    enum class Origin {
        TemporaryDescription,  // _TemporaryData.exp
        ConfigSection,         // the name's section of the configuration file
        OldDescription,        // data.dbx of a folder registered without a section
    };
    Origin origin = Origin::TemporaryDescription;
    std::string name;
    std::filesystem::path folder;
    RunDescription description;
    bool temporary() const { return origin == Origin::TemporaryDescription; }

    // The page list no longer needs its line-break repair: recorded where
    // the description came from (an old data.dbx is left as it is).
    void recordListChecked(const LoadEnvironment& env) const;
};

struct LoadSourceResult {
    std::optional<LoadSource> source;
    std::string message;  // why not, for an error box; empty with a source
};

LoadSourceResult findLoadSource(std::string_view name, const LoadEnvironment& env);

}  // namespace corvane
