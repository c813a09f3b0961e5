#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "checks/link_check_outcome.h"
#include "sitedata/change_set.h"
#include "sitedata/data_folder_lock.h"
#include "sitedata/site_model.h"

// What a link check changes in the open data, and how it is kept.
namespace corvane {

enum class LinkChoice { All, Unchecked, Selected };

// The entries a run checks, in list order: all, those still unchecked, or
// the `selected` ones (indexes, any order).
std::vector<std::size_t> chooseLinks(const SiteModel& model, LinkChoice choice,
                                     const std::vector<std::size_t>& selected = {});

// Writes an outcome's texts into an entry, leaving its image alone.
void applyLinkTexts(ExternalLink& link, const LinkCheckOutcome& outcome);

// Writes an outcome into entry `index`; its image key joins the image list
// when new. True when the key was new (the window then takes its picture).
bool applyLinkOutcome(SiteModel& model, std::size_t index, const LinkCheckOutcome& outcome);

// Entries still "(unchecked)".
long long countUncheckedLinks(const SiteModel& model);

// After a run: the unchecked count goes into the model; the last run's
// folder, finalised, gets its external-link and image lists as plain files
// and the count in its description (and, when saved data holds the run, is
// marked as not yet saved there), under the folder's lock unless `held` is
// it (the holder has loaded the run, so finalised it); open saved data gets
// the change for its next overwrite.
// Throws corvane::Error when a file cannot be written, DataFolderBusy when
// another run has the folder.
void storeLinkChecks(const std::filesystem::path& programFolder, SiteModel& model, ChangeSet& changeLog,
                     const DataFolderLock* held = nullptr);

}  // namespace corvane
