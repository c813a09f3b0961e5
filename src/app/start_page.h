#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/ini.h"

// The program's own pages of the start tab and the preview. Every text
// that comes from a crawl or from the user is escaped.
namespace corvane {

inline constexpr const char* kVersionLine = "0.9.9.25 β57 (テスト版)";

struct StartPageEntry {
    std::string name;
    std::string url;     // encoded start address
    std::string update;  // "Update" of its section; empty when missing
};

// Section "saved data" in its order, with the URL and Update of each name.
std::vector<StartPageEntry> readSavedDataEntries(const IniFile& ini);

// The last run's data that was never saved.
struct TemporaryDataInfo {
    std::string missionDate;   // date-time text; empty when unknown
    std::string startAddress;  // encoded
};
// From the site data folder; nullopt when the folder does not exist.
std::optional<TemporaryDataInfo> readTemporaryDataInfo(const std::filesystem::path& programFolder);

std::string buildStartPage(const std::vector<StartPageEntry>& saved, const std::optional<TemporaryDataInfo>& temp);

// The preview's welcome page (with the saved-data table) and the page shown
// while data is opened.
std::string buildWelcomePage(const std::vector<StartPageEntry>& saved);
std::string buildOpeningPage();

// The preview while a crawl runs.
struct CrawlingPageInfo {
    std::string startAddress;  // display form
    bool web = true;
    std::string computerName, ipAddress, hostName, macAddress, proxyServer;
    bool showStartPage = true;
    std::string host;
};
std::string buildCrawlingPage(const CrawlingPageInfo& info);

}  // namespace corvane
