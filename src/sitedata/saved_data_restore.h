#pragma once
#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "sitedata/compressed_file.h"

// A stopped run that was saved under a name is continued in the temporary
// data folder, never in the saved folder: the saved copy stays as it was
// until the user saves again.
namespace corvane {

// The data files carried back, by stem; each comes from its .cvz, or from
// its .cvx when the saved folder holds no .cvz of it.
inline constexpr std::array<std::string_view, 17> kRestoredDataFiles = {
    "Path", "Folders", "Icons", "ImgIdx", "Tree", "Links", "Links2", "Links3", "Links4",
    "MA", "List", "BinList", "OuterList", "Redirect", "Error", "Rqsts", "Chkd"};

// Replaces `temporaryFolder` by the data of `savedFolder` in the working
// form a stopped run leaves: Error.cvx as Errata.cvx, Path.cvx as Pth.cvx,
// `name`.exp as _TemporaryData.exp, and the folder TMP_. Files the saved
// folder lacks are left out. The new folder is assembled beside the old
// one first, so a failure leaves the old one untouched. Throws
// corvane::Error (ExpandError for a damaged .cvz); refuses when the two
// folders are one or one lies inside the other.
void restoreSavedData(const std::filesystem::path& savedFolder, const std::string& name,
                      const std::filesystem::path& temporaryFolder, const ExpansionLimit& limit = {});

}  // namespace corvane
