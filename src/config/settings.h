#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "common/ini.h"

namespace corvane {

inline constexpr const char* kDefaultUserAgent = "Korvo/0.9.9.25";
inline constexpr int kDefaultFetchWindow = 4;
inline constexpr int kMaxFetchWindow = 16;
// A stored window outside 1 to kMaxFetchWindow is taken as the nearest end.
inline int clampFetchWindow(int n) { return n < 1 ? 1 : n > kMaxFetchWindow ? kMaxFetchWindow : n; }

// The most of one body a crawl reads, and how long one request may take.
// There is always a limit: a server can send without end. A stored value
// outside the range is taken as the nearest end.
inline constexpr int kDefaultMaxPageBytes = 50 * 1024 * 1024;
inline constexpr int kMinBodyBytes = 1024 * 1024;
// A page is held in memory whole while it is analysed.
inline constexpr int kMaxPageBytesCeiling = 1024 * 1024 * 1024;
inline constexpr int kDefaultMaxResourceBytes = 200 * 1024 * 1024;
inline constexpr int kDefaultRequestTimeLimit = 120;  // seconds
inline constexpr int kMaxRequestTimeLimit = 24 * 60 * 60;
inline int clampMaxPageBytes(int n) {
    return n < kMinBodyBytes ? kMinBodyBytes : n > kMaxPageBytesCeiling ? kMaxPageBytesCeiling : n;
}
inline int clampMaxResourceBytes(int n) { return n < kMinBodyBytes ? kMinBodyBytes : n; }
inline int clampRequestTimeLimit(int n) { return n < 1 ? 1 : n > kMaxRequestTimeLimit ? kMaxRequestTimeLimit : n; }

// Every global setting of the configuration file, with its default.
struct Settings {
    // options
    bool includeHostname = false;
    bool getKeyword = false;
    std::string keyword;
    bool getQuery = true;
    bool checkResources = true;
    bool checkCgi = false;
    bool neglectOnEvents = false;
    bool includePageResources = true;
    bool searchWebsite = true;
    bool checkExternalLinks = false;
    int filterPageSelect = 0;
    std::string filterPageText;
    std::string confinePageText;
    bool setPageFilter = false;
    int filterFolderLevel = 0;
    bool setFolderFilter = false;
    std::string filterFolderText;
    bool setFolderConfine = false;
    std::string confineFolderText;
    bool setOuterExclusion = false;
    std::string excludedExternalLinks;
    std::string startingSound = "default";
    std::string finishingSound = "default";
    bool showStartPage = true;
    bool showInformation = true;
    bool checkOffline = true;
    bool okAndStart = false;
    bool warnBeforeSpellcheck = true;
    bool warnBeforeFolderDownload = true;
    bool startAfterEnter = true;
    bool showOutOfSite = true;
    bool checkNewWindow = true;
    bool openBySingleClick = false;
    bool popupBlock = true;
    bool setFrame = true;
    int frameColor = 9;
    std::string localIndex = "index.html";
    bool stripePattern = true;
    bool showMetadata = true;
    int fetchWindow = kDefaultFetchWindow;
    int maxPages = 1000000;  // a run stops at this many pages; 0: no limit
    int maxPageBytes = kDefaultMaxPageBytes;
    int maxResourceBytes = kDefaultMaxResourceBytes;
    int requestTimeLimit = kDefaultRequestTimeLimit;
    // How hard a link check presses: requests in flight, at once on one
    // host, milliseconds between starts on one host, retries of a busy
    // host, the longest wait (seconds) it may ask for. Clamped where used.
    int checkWindow = 8;
    int checkPerHost = 2;
    int checkHostPause = 250;
    int checkRetries = 2;
    int checkRetryWait = 60;
    // contents
    bool allowScripts = true;
    bool allowJava = true;
    bool allowActiveX = true;
    bool allowImages = true;
    // common
    int windowWidth = 854;
    int windowHeight = 602;
    bool windowMaximized = false;
    bool setPos = false;
    int windowTop = 0;
    int windowLeft = 0;
    int listPane = 150;
    int fileList = 0;
    // toolbar
    bool menuBar = true;
    int customize = 1;
    // font
    std::string fontName = "MS Sans Serif";
    int fontSize = 10;
    // window: the window's own choices beyond the keys above
    int fileView = 2;         // file list: 1 small icons, 2 list, 3 details
    int treeWidth = 0;        // folder tree; 0: the window's first-start width
    int folderPaneWidth = 0;  // tree and file list together; 0 likewise
    bool linkFromAutoExternal = false;  // "リンク元一覧を自動的に表示" of each list
    bool linkFromAutoErrors = false;
    bool linkFromAutoRedirects = false;
    // hidden
    std::string userAgent = kDefaultUserAgent;
    bool neglectMutex = false;
    // proxy; the password is kept in clear in memory only
    std::string proxyServer;
    std::string proxyBypass;
    std::string proxyUserName;
    std::string proxyPassword;
    // editor
    bool wordWrap = false;
    // directories
    std::string saveData;  // empty: the program folder
    std::string sitemapDir;
    std::string localDir;
    std::string editorDir;
    // sound
    std::string soundBeginning = "/usr/share/sounds";
    std::string soundEnding = "/usr/share/sounds";
    // SitemapXML
    std::string sitemapIndexFile = "index.html";
    bool sitemapNoFilename = true;
    std::string sitemapExtensions = "*.doc *.pdf *.ppt *.rtf *.txt *.xls ";
    bool sitemapIncludeQueryStrings = true;
    // folder_download
    bool dlHierarchical = true;
    bool dlSaveTimeStamp = true;
    bool dlSaveLogFile = true;
    bool dlRewriteSource = true;
    bool dlIncludes = false;
    bool dlExcludes = false;
    bool dlNoQuery = false;
    std::string dlIncExt = "*.htm *.html *.gif *.jpg *.png";
    std::string dlExExt;
    std::string dlDefIndex = "index.html";
    std::string dlStartDir;
    // TreeMap
    bool tmSelFolder = true;
    bool tmIncludeFiles = true;
    bool tmSimplifiedSize = true;
    bool tmFileFirst = true;
    bool tmShowSize = true;
    bool tmShowType = true;
    bool tmShowDate = true;
    bool tmShowInfo = true;
    bool tmFullPath = false;
    int tmExtension = 0;
    std::string tmDestFile;
    std::string tmDestDir;
};

// One key of the configuration file and where it lives in Settings.
struct SettingKey {
    enum Kind { Bool, Int, String, Password };
    const char* section;
    const char* key;
    Kind kind;
    bool Settings::*boolField = nullptr;
    int Settings::*intField = nullptr;
    std::string Settings::*stringField = nullptr;
};

const std::vector<SettingKey>& settingKeys();
// The key of that name, sections and keys compared without case; null when unknown.
const SettingKey* findSettingKey(std::string_view section, std::string_view key);
// The default of a known key in the form the file stores it.
std::string defaultText(const SettingKey& key);

// Reads every key; missing keys keep their defaults. A stored password that
// does not decode leaves the password empty.
Settings loadSettings(const IniFile& ini);

void writeSetting(IniFile& ini, const Settings& s, const SettingKey& key);
void writeSetting(IniFile& ini, const Settings& s, std::string_view section, std::string_view key);

// What the main window writes back when it closes.
void writeAtClose(IniFile& ini, const Settings& s);
// What the settings dialog's OK writes of the global settings.
void writeDialogOk(IniFile& ini, const Settings& s);
// The four options written after a message that can be switched off.
void writeWarningOptions(IniFile& ini, const Settings& s);

}  // namespace corvane
