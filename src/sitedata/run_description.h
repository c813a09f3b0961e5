#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/ini.h"

// _TemporaryData.exp: the description of a run, section "site_data".
namespace corvane {

inline constexpr std::string_view kDescriptionSection = "site_data";

// What a run writes when it starts.
struct RunStart {
    std::string url;       // start address, encoded form
    std::string dataPath;  // folder of the data, without a final separator
    std::string dataName;  // name of the opened saved data, empty when none
    // Set to false when the run continues named saved data; not written otherwise.
    std::optional<bool> registered;
    double missionDate = 0;  // day count of the start of the run
    bool includeHostname = false;
    bool getKeyword = false;
    bool checkResources = false;
    bool checkCgi = false;
    bool getQuery = false;
    std::string keyword;
};

// What the loader reads back; missing keys give the defaults.
struct RunDescription {
    std::string url;
    std::string dataPath;
    std::string dataName;
    bool registered = true;
    std::optional<double> missionDate;
    bool mainFolder = false;
    bool linkDetail = false;
    bool includeHostname = false;
    bool getKeyword = false;
    bool checkResources = false;
    bool checkCgi = false;
    bool getQuery = false;
    std::string keyword;
    bool checkListCvx = false;
    std::optional<long long> finished;
    long long checked = 0;
    long long unchecked = 0;
    long long requests = 0;
    long long totalSize = 0;
    long long unmeasured = 0;
    long long uncheckedExternalLinks = -1;
};

// The description keys of any section (the saved data's own section of
// the configuration file uses the same keys).
RunDescription parseDescription(const std::vector<std::pair<std::string, std::string>>& entries);

class DescriptionFile {
public:
    explicit DescriptionFile(std::filesystem::path path) : ini_(std::move(path)) {}
    const std::filesystem::path& path() const { return ini_.path(); }

    // Keys already present (the count of a resumed run) are kept.
    void writeStart(const RunStart& start);
    void writeFinished(long long finished);
    // checked, unchecked and their sum as requests.
    void writeCounts(long long checked, long long unchecked);
    RunDescription read() const;

private:
    IniFile ini_;
};

}  // namespace corvane
