/*
 * Maps every configuration key to a Settings field and moves values between Settings and an
 * IniFile. settingKeys holds the table: each entry names a section and key and carries a member
 * pointer of its kind. storedText reads that pointer to produce the file form, and loadSettings
 * writes to it after parsing. The write functions gather IniUpdate entries and pass them to
 * IniFile::write in one call, looking keys up by name so that a name missing from the table
 * throws. Passwords pass through the cipher in both directions.
 */
#include "config/settings.h"

#include <algorithm>
#include <climits>

#include "config/password_cipher.h"
#include "common/ascii.h"
#include "common/error.h"

namespace corvane {
namespace {

// Each helper sets only the member pointer that matches its kind and leaves the others null; the
// switches on kind in storedText and loadSettings depend on that pairing.
SettingKey B(const char* sec, const char* key, bool Settings::*f) { return {sec, key, SettingKey::Bool, f, nullptr, nullptr}; }
SettingKey I(const char* sec, const char* key, int Settings::*f) { return {sec, key, SettingKey::Int, nullptr, f, nullptr}; }
SettingKey S(const char* sec, const char* key, std::string Settings::*f) {
    return {sec, key, SettingKey::String, nullptr, nullptr, f};
}
SettingKey P(const char* sec, const char* key, std::string Settings::*f) {
    return {sec, key, SettingKey::Password, nullptr, nullptr, f};
}

std::string storedText(const Settings& s, const SettingKey& k) {
    switch (k.kind) {
        // Booleans are stored as "1" or "0", integers in decimal.
        case SettingKey::Bool: return s.*k.boolField ? "1" : "0";
        case SettingKey::Int: return std::to_string(s.*k.intField);
        case SettingKey::String: return s.*k.stringField;
        // Enciphered on every call; an empty password gives an empty string.
        case SettingKey::Password: return encipherPassword(s.*k.stringField);
    }
    return {};
}

// Keeps the order given here, but takes the spelling of section and key from the table.
std::vector<IniUpdate> updatesFor(const Settings& s, std::initializer_list<std::pair<const char*, const char*>> keys) {
    std::vector<IniUpdate> out;
    for (auto [sec, key] : keys) {
        const SettingKey* k = findSettingKey(sec, key);
        // A misspelt name throws instead of writing nothing.
        if (!k) throw Error(std::string("unknown setting ") + sec + "/" + key);
        out.push_back({k->section, k->key, storedText(s, *k)});
    }
    return out;
}

}  // namespace

const std::vector<SettingKey>& settingKeys() {
    using St = Settings;
    // Built once on first use; findSettingKey and loadSettings walk it in this order.
    static const std::vector<SettingKey> keys = {
        B("options", "include_hostname", &St::includeHostname),
        B("options", "get_keyword", &St::getKeyword),
        S("options", "keyword", &St::keyword),
        B("options", "get_query", &St::getQuery),
        B("options", "check_resources", &St::checkResources),
        B("options", "check_cgi", &St::checkCgi),
        B("options", "neglect_on-events", &St::neglectOnEvents),
        B("options", "include_pageresources", &St::includePageResources),
        B("options", "search_website", &St::searchWebsite),
        B("options", "check_outer_links", &St::checkExternalLinks),
        I("options", "filterpageselect", &St::filterPageSelect),
        S("options", "filterpagetext", &St::filterPageText),
        S("options", "confinepagetext", &St::confinePageText),
        B("options", "setpagefilter", &St::setPageFilter),
        I("options", "filterfolderlevel", &St::filterFolderLevel),
        B("options", "setfolderfilter", &St::setFolderFilter),
        S("options", "filterfoldertext", &St::filterFolderText),
        B("options", "setfolderconfine", &St::setFolderConfine),
        S("options", "confinefoldertext", &St::confineFolderText),
        B("options", "setouterexclusion", &St::setOuterExclusion),
        S("options", "excludedouterlinks", &St::excludedExternalLinks),
        S("options", "starting sound", &St::startingSound),
        S("options", "finishing sound", &St::finishingSound),
        B("options", "show_startpage", &St::showStartPage),
        B("options", "show_information", &St::showInformation),
        B("options", "check_offline", &St::checkOffline),
        B("options", "ok_and_start", &St::okAndStart),
        B("options", "warn_before_spellcheck", &St::warnBeforeSpellcheck),
        B("options", "warn_before_folderdownload", &St::warnBeforeFolderDownload),
        B("options", "start_after_enter", &St::startAfterEnter),
        B("options", "show_out_of_site", &St::showOutOfSite),
        B("options", "check_new_window", &St::checkNewWindow),
        B("options", "open_by_singleclick", &St::openBySingleClick),
        B("options", "popupblock", &St::popupBlock),
        B("options", "set_frame", &St::setFrame),
        I("options", "framecolor", &St::frameColor),
        S("options", "localindex", &St::localIndex),
        B("options", "stripe_pattern", &St::stripePattern),
        B("options", "showmetadata", &St::showMetadata),
        I("options", "fetch_window", &St::fetchWindow),
        I("options", "max_pages", &St::maxPages),
        I("options", "max_page_bytes", &St::maxPageBytes),
        I("options", "max_resource_bytes", &St::maxResourceBytes),
        I("options", "request_time_limit", &St::requestTimeLimit),
        I("options", "check_window", &St::checkWindow),
        I("options", "check_per_host", &St::checkPerHost),
        I("options", "check_host_pause", &St::checkHostPause),
        I("options", "check_retries", &St::checkRetries),
        I("options", "check_retry_wait", &St::checkRetryWait),
        B("contents", "allow_scripts", &St::allowScripts),
        B("contents", "allow_java", &St::allowJava),
        B("contents", "allow_activex", &St::allowActiveX),
        B("contents", "allow_images", &St::allowImages),
        I("common", "window_width", &St::windowWidth),
        I("common", "window_height", &St::windowHeight),
        B("common", "window_maximized", &St::windowMaximized),
        B("common", "set_pos", &St::setPos),
        I("common", "window_top", &St::windowTop),
        I("common", "window_left", &St::windowLeft),
        I("common", "list_pane", &St::listPane),
        I("common", "file_list", &St::fileList),
        B("toolbar", "menubar", &St::menuBar),
        I("toolbar", "customize", &St::customize),
        S("font", "name", &St::fontName),
        I("font", "size", &St::fontSize),
        I("window", "file_view", &St::fileView),
        I("window", "tree_width", &St::treeWidth),
        I("window", "folder_pane_width", &St::folderPaneWidth),
        B("window", "link_from_auto_external", &St::linkFromAutoExternal),
        B("window", "link_from_auto_errors", &St::linkFromAutoErrors),
        B("window", "link_from_auto_redirects", &St::linkFromAutoRedirects),
        S("hidden", "user_agent", &St::userAgent),
        B("hidden", "neglect_mutex", &St::neglectMutex),
        S("proxy", "server", &St::proxyServer),
        S("proxy", "bypass", &St::proxyBypass),
        S("proxy", "username", &St::proxyUserName),
        P("proxy", "password", &St::proxyPassword),
        B("editor", "wordwrap", &St::wordWrap),
        S("directories", "save_data", &St::saveData),
        S("directories", "sitemap", &St::sitemapDir),
        S("directories", "local", &St::localDir),
        S("directories", "editor", &St::editorDir),
        S("sound", "beginning", &St::soundBeginning),
        S("sound", "ending", &St::soundEnding),
        S("SitemapXML", "index_file", &St::sitemapIndexFile),
        B("SitemapXML", "no_filename", &St::sitemapNoFilename),
        S("SitemapXML", "extensions", &St::sitemapExtensions),
        B("SitemapXML", "include_querystrings", &St::sitemapIncludeQueryStrings),
        B("folder_download", "IsHierarchical", &St::dlHierarchical),
        B("folder_download", "SaveTimeStamp", &St::dlSaveTimeStamp),
        B("folder_download", "SaveLogFile", &St::dlSaveLogFile),
        B("folder_download", "RewriteSource", &St::dlRewriteSource),
        B("folder_download", "Includes", &St::dlIncludes),
        B("folder_download", "Excludes", &St::dlExcludes),
        B("folder_download", "NoQuery", &St::dlNoQuery),
        S("folder_download", "IncExt", &St::dlIncExt),
        S("folder_download", "ExExt", &St::dlExExt),
        S("folder_download", "DefIndex", &St::dlDefIndex),
        S("folder_download", "StartDir", &St::dlStartDir),
        B("TreeMap", "SelFolder", &St::tmSelFolder),
        B("TreeMap", "IncludeFiles", &St::tmIncludeFiles),
        B("TreeMap", "SimplifiedSize", &St::tmSimplifiedSize),
        B("TreeMap", "FileFirst", &St::tmFileFirst),
        B("TreeMap", "ShowSize", &St::tmShowSize),
        B("TreeMap", "ShowType", &St::tmShowType),
        B("TreeMap", "ShowDate", &St::tmShowDate),
        B("TreeMap", "ShowInfo", &St::tmShowInfo),
        B("TreeMap", "FullPath", &St::tmFullPath),
        I("TreeMap", "Extension", &St::tmExtension),
        S("TreeMap", "DestFile", &St::tmDestFile),
        S("TreeMap", "DestDir", &St::tmDestDir),
    };
    return keys;
}

// Linear search; the first entry matching both names wins.
const SettingKey* findSettingKey(std::string_view section, std::string_view key) {
    for (const auto& k : settingKeys())
        if (equalsNoCase(k.section, section) && equalsNoCase(k.key, key)) return &k;
    return nullptr;
}

std::string defaultText(const SettingKey& key) {
    // Default-constructed once, so the defaults are the member initialisers of Settings.
    static const Settings defaults;
    return storedText(defaults, key);
}

Settings loadSettings(const IniFile& ini) {
    Settings s;
    // One read of the file, then the keys are looked up in memory.
    const auto sections = ini.readAll();
    // Only the first section whose name matches is searched: if the key is absent there, the
    // result is null even when a later section of that name has it.
    auto lookup = [&](const SettingKey& k) -> const std::string* {
        for (const auto& [name, entries] : sections) {
            if (!equalsNoCase(name, k.section)) continue;
            for (const auto& [key, value] : entries)
                if (equalsNoCase(key, k.key)) return &value;
            return nullptr;
        }
        return nullptr;
    };
    for (const auto& k : settingKeys()) {
        const std::string* v = lookup(k);
        // A missing key keeps its default.
        if (!v) continue;
        switch (k.kind) {
            case SettingKey::Bool:
                // Any nonzero integer is true; text that does not parse keeps the default.
                if (auto n = parseIniInteger(*v)) s.*k.boolField = *n != 0;
                break;
            // For example a stored 3000000000 becomes 2147483647; text that does not parse keeps
            // the default.
            case SettingKey::Int:
                // Saturated, so that a byte count beyond the range cannot wrap to a small one.
                if (auto n = parseIniInteger(*v))
                    s.*k.intField = static_cast<int>(std::clamp<long long>(*n, INT_MIN, INT_MAX));
                break;
            // Strings are taken as stored, an empty value included.
            case SettingKey::String: s.*k.stringField = *v; break;
            case SettingKey::Password:
                try {
                    // A value that is not Base64 makes decipherPassword throw; catching it leaves
                    // the password empty instead of failing the whole load.
                    s.*k.stringField = decipherPassword(*v);
                } catch (const Error&) {
                    (s.*k.stringField).clear();
                }
                break;
        }
    }
    return s;
}

void writeSetting(IniFile& ini, const Settings& s, const SettingKey& key) {
    // Writes the single key in its own call, outside any batch.
    ini.writeString(key.section, key.key, storedText(s, key));
}

void writeSetting(IniFile& ini, const Settings& s, std::string_view section, std::string_view key) {
    const SettingKey* k = findSettingKey(section, key);
    // Unknown names throw here too, so callers cannot write a key the table does not know.
    if (!k) throw Error("unknown setting " + std::string(section) + "/" + std::string(key));
    writeSetting(ini, s, *k);
}

void writeAtClose(IniFile& ini, const Settings& s) {
    auto updates = updatesFor(s, {{"common", "file_list"}, {"common", "window_maximized"}, {"common", "list_pane"},
                                  {"font", "name"}, {"font", "size"},
                                  {"toolbar", "menubar"}, {"toolbar", "customize"},
                                  {"options", "stripe_pattern"}, {"options", "showmetadata"},
                                  {"contents", "allow_scripts"}, {"contents", "allow_java"},
                                  {"contents", "allow_activex"}, {"contents", "allow_images"},
                                  {"window", "file_view"}, {"window", "tree_width"}, {"window", "folder_pane_width"},
                                  {"window", "link_from_auto_external"}, {"window", "link_from_auto_errors"},
                                  {"window", "link_from_auto_redirects"}});
    // A maximised window keeps the size of the last normal close.
    if (!s.windowMaximized) {
        // For example, closing while maximised leaves window_width and window_height at the values
        // of the last normal close, since they are not in the batch.
        auto size = updatesFor(s, {{"common", "window_width"}, {"common", "window_height"}});
        updates.insert(updates.end(), size.begin(), size.end());
    }
    // The position is written only when setPos is on.
    if (s.setPos) {
        auto pos = updatesFor(s, {{"common", "window_top"}, {"common", "window_left"}});
        updates.insert(updates.end(), pos.begin(), pos.end());
    }
    // Every collected key goes out in one write.
    ini.write(updates);
}

void writeDialogOk(IniFile& ini, const Settings& s) {
    std::vector<IniUpdate> updates;
    for (const auto& k : settingKeys()) {
        std::string_view sec = k.section, key = k.key;
        // stripe_pattern and showmetadata are left to writeAtClose; the comparisons are exact,
        // against the table's own spelling.
        bool dialogOption = sec == "options" && key != "stripe_pattern" && key != "showmetadata";
        // The hidden and proxy sections go along with the options, the proxy password enciphered
        // by storedText.
        if (dialogOption || sec == "hidden" || sec == "proxy") updates.push_back({k.section, k.key, storedText(s, k)});
    }
    ini.write(updates);
}

void writeWarningOptions(IniFile& ini, const Settings& s) {
    // Only these four keys are written, all from the options section.
    ini.write(updatesFor(s, {{"options", "check_offline"}, {"options", "warn_before_spellcheck"},
                             {"options", "warn_before_folderdownload"}, {"options", "start_after_enter"}}));
}

}  // namespace corvane
