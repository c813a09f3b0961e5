/*
 * Picks which external links a run checks, writes each check outcome into the model's link list
 * and image-name list, and keeps the result after a run. storeLinkChecks is the last step: it
 * refreshes the unchecked count, then either leaves a change mark for open saved data or writes
 * the link list, the image list and the count into the last run's folder.
 */
#include "checks/link_check_store.h"

#include <algorithm>

#include "checks/last_run_files.h"
#include "sitedata/data_files.h"
#include "sitedata/data_folder_lock.h"
#include "sitedata/run_description.h"
#include "sitedata/saved_data_records.h"

namespace corvane {

namespace fs = std::filesystem;

namespace {


}  // namespace

std::vector<std::size_t> chooseLinks(const SiteModel& model, LinkChoice choice,
                                     const std::vector<std::size_t>& selected) {
    std::vector<std::size_t> out;
    const auto& links = model.externalLinks;
    switch (choice) {
    case LinkChoice::All:
        for (std::size_t i = 0; i < links.size(); ++i) out.push_back(i);
        break;
    case LinkChoice::Unchecked:
        for (std::size_t i = 0; i < links.size(); ++i)
            if (links[i].status == kUnchecked) out.push_back(i);
        break;
    case LinkChoice::Selected:
        // Only indexes inside the list are kept, then sorted and deduplicated: {5, 2, 5, 99} over
        // 10 links gives {2, 5}.
        for (std::size_t i : selected)
            if (i < links.size()) out.push_back(i);
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        break;
    }
    return out;
}

void applyLinkTexts(ExternalLink& link, const LinkCheckOutcome& outcome) {
    link.status = outcome.status;
    link.date = outcome.date;
    link.size = outcome.size;
    link.dateValue = outcome.dateValue;
    link.type = outcome.type;
}

bool applyLinkOutcome(SiteModel& model, std::size_t index, const LinkCheckOutcome& outcome) {
    // .at throws std::out_of_range for an index past the list, before anything is written.
    ExternalLink& link = model.externalLinks.at(index);
    applyLinkTexts(link, outcome);
    bool added = false;
    // findOrAppend gives the key's position in the image-name list, appending the key when it is
    // absent; the entry keeps that position as its icon.
    link.icon = static_cast<std::int32_t>(model.iconNames.findOrAppend(outcome.imageKey, &added));
    return added;
}

long long countUncheckedLinks(const SiteModel& model) {
    return std::count_if(model.externalLinks.begin(), model.externalLinks.end(),
                         [](const ExternalLink& l) { return l.status == kUnchecked; });
}

void storeLinkChecks(const fs::path& programFolder, SiteModel& model, ChangeSet& changeLog,
                     const DataFolderLock* held) {
    // The count is set before the branch, so the model holds it whether or not files are written.
    model.identity.uncheckedExternalLinks = countUncheckedLinks(model);
    if (!model.identity.temporary) {
        changeLog.insert(Change::ExternalLinks);
        return;
    }
    const LastRunFiles files(programFolder, held);
    files.write(datafile::kOuterList, outerListBytes(model));
    files.write(datafile::kIcons, lineFileBytes(model.iconNames.toVector()));
    files.describe({{std::string(kDescriptionSection), "unchecked_outerlinks",
                     std::to_string(model.identity.uncheckedExternalLinks)}});
}

}  // namespace corvane
