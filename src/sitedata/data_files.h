#pragma once
#include <array>
#include <cstddef>
#include <string_view>

// Fixed names of the files of a site data folder.
namespace corvane::datafile {

inline constexpr std::string_view kDescription = "_TemporaryData.exp";
inline constexpr std::string_view kTemporaryFolder = "_TemporaryData";
inline constexpr std::string_view kLinks = "Links.cvx";
inline constexpr std::string_view kLinks2 = "Links2.cvx";
inline constexpr std::string_view kLinks3 = "Links3.cvx";
inline constexpr std::string_view kLinks4 = "Links4.cvx";
inline constexpr std::string_view kMail = "MA.cvx";
inline constexpr std::string_view kList = "List.cvx";
inline constexpr std::string_view kBinList = "BinList.cvx";
inline constexpr std::string_view kOuterList = "OuterList.cvx";
inline constexpr std::string_view kRedirect = "Redirect.cvx";
inline constexpr std::string_view kErrata = "Errata.cvx";
inline constexpr std::string_view kError = "Error.cvx";
inline constexpr std::string_view kRequests = "Rqsts.cvx";
inline constexpr std::string_view kDequeued = "Dele.cvx";
inline constexpr std::string_view kChecked = "Chkd.cvx";
inline constexpr std::string_view kIcons = "Icons.cvx";
inline constexpr std::string_view kFolderLog = "Fdrs.cvx";
inline constexpr std::string_view kFolderWork = "Pth.cvx";
inline constexpr std::string_view kPathList = "PathList.cvx";
inline constexpr std::string_view kPath = "Path.cvx";
inline constexpr std::string_view kTree = "Tree.cvx";
inline constexpr std::string_view kImageIndexes = "ImgIdx.cvx";
inline constexpr std::string_view kFolders = "Folders.cvx";
inline constexpr std::string_view kNodes = "Nodes.cvx";

// Lines per record.
inline constexpr int kPageLines = 10;
inline constexpr int kResourceLines = 7;
inline constexpr int kOuterLines = 6;
inline constexpr int kRedirectLines = 2;
inline constexpr int kErrorLines = 2;

// The least a sound record of a file holds: its lines and the bytes of the
// fields that are never empty, line ends not counted. A file cannot hold
// more records than its size allows for records of that much.
struct RecordShape {
    std::size_t lines = 1;
    std::size_t minFieldBytes = 0;
};

// Row, address, icon index and "dscr:" (or the older "desc:").
inline constexpr RecordShape kPageShape{kPageLines, 8};
// The 7-line form of the oldest page lists: row, address and icon index.
inline constexpr RecordShape kShortPageShape{7, 3};

// The shape of a file by its plain name; no bound for a name not listed.
constexpr RecordShape recordShape(std::string_view plainName) {
    if (plainName == kList) return kPageShape;
    // Name, row, address, size and icon index.
    if (plainName == kBinList) return {kResourceLines, 5};
    // Only the address: the checker's fields may be left empty.
    if (plainName == kOuterList) return {kOuterLines, 1};
    if (plainName == kRedirect) return {kRedirectLines, 2};
    // The address and a message.
    if (plainName == kError || plainName == kErrata) return {kErrorLines, 2};
    // The older inline form's source number and "===" are the shortest; a
    // current line holds two numbers of six digits and a mark.
    if (plainName == kLinks3) return {1, 9};
    if (plainName == kLinks4) return {1, 13};
    // Base64 of six digits, "===" and "mailto".
    if (plainName == kMail) return {1, 20};
    // Size, count and date joined by commas.
    if (plainName == kFolders) return {1, 5};
    if (plainName == kLinks || plainName == kLinks2 || plainName == kRequests || plainName == kChecked ||
        plainName == kDequeued || plainName == kIcons || plainName == kPath || plainName == kTree ||
        plainName == kImageIndexes || plainName == kNodes)
        return {1, 1};
    return {};
}

// The keys a new run starts the icon list with; ".html" is image 13.
inline constexpr std::array<std::string_view, 14> kInitialIconKeys = {
    "folder", "earth",  "HD",     "FD",     "CD",     "network", "exefile",
    "openfldr", "t_line", "l_line", "i_line", "nbsp", "server",  ".html"};

}  // namespace corvane::datafile
