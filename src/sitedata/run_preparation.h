#pragma once
#include <filesystem>

#include "sitedata/site_model.h"

// What the model and the data folder hold when a run starts.
namespace corvane {

// A new run starts from nothing: the model keeps only the identity of its
// data, and the last run's data folder and search data go.
void clearForNewRun(SiteModel& model, const std::filesystem::path& programFolder,
                    const std::filesystem::path& dataFolder);
// Loaded data keeps its link map as text only; a run that goes on with it
// (a resume, a re-check) rebuilds that text from the list at its end, so
// the list takes the loaded lines first.
void takeLoadedLinkMap(SiteModel& model);
// A resumed run builds its folders again at its end.
void clearFolders(SiteModel& model);
// A re-check asks again for the addresses of the error list: everything
// else counts as checked. The data files say the same as the lists, so a
// stopped re-check can be continued from them.
void prepareErrorRecheck(SiteModel& model, const std::filesystem::path& dataFolder);

}  // namespace corvane
