#pragma once
#include <array>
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

// The keys a new run starts the icon list with; ".html" is image 13.
inline constexpr std::array<std::string_view, 14> kInitialIconKeys = {
    "folder", "earth",  "HD",     "FD",     "CD",     "network", "exefile",
    "openfldr", "t_line", "l_line", "i_line", "nbsp", "server",  ".html"};

}  // namespace corvane::datafile
