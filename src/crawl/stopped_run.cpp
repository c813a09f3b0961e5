/*
 * Rebuilds the site model from the data files of a stopped or killed run. loadStoppedRun first
 * brings the files back to one moment and updates the description's finished count. It then clears
 * the model, keeping its identity, and loads pages, resources, external links, errors, redirects,
 * link tables, mail links, icons, folders, the remaining queue and the checked list, each only
 * when its file exists. The returned StoppedRun carries the start address, the description and a
 * finished count no lower than the number of pages loaded.
 */
#include "crawl/stopped_run.h"

#include <algorithm>

#include "common/datetime.h"
#include "common/linefile.h"
#include "url/url_parts.h"
#include "sitedata/checked_lines.h"
#include "sitedata/data_files.h"
#include "sitedata/field_forms.h"
#include "sitedata/link_lines.h"
#include "sitedata/run_checkpoint.h"
#include "sitedata/run_description.h"
#include "sitedata/site_data_reader.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// A missing file gives no lines, so the table it feeds simply stays empty.
std::vector<std::string> linesIfAny(const fs::path& file) {
    std::error_code ec;
    if (!fs::exists(file, ec)) return {};
    return readCp932Lines(file);
}

// The date column shows a day count as date-time text, anything else as stored.
void splitDate(const std::string& field, std::string& shown, std::string& value) {
    // A day-count field shows as date-time text and keeps the count as its value. Any other form
    // is shown as stored, with an empty value.
    DateField d = parseDateField(field);
    if (d.kind == DateField::Kind::Day) {
        shown = formatDateTime(fromDayCount(d.day));
        value = formatDayCount(d.day);
    } else {
        shown = field;
        value.clear();
    }
}

}  // namespace

std::optional<StoppedRun> loadStoppedRun(const fs::path& dataFolder, SiteModel& model) {
    const fs::path description = dataFolder / datafile::kDescription;
    std::error_code ec;
    // With no description, or one without an address, nothing is loaded and the model is left
    // untouched.
    if (!fs::exists(description, ec)) return std::nullopt;
    RunDescription desc = DescriptionFile(description).read();
    if (desc.url.empty()) return std::nullopt;
    // A killed run's files stop at different moments; they go back to one
    // before anything is read. The description's count lags by up to a second.
    if (const auto finished = settleInterruptedRun(dataFolder, true); finished && finished != desc.finished) {
        DescriptionFile(description).writeFinished(*finished);
        desc.finished = finished;
    }

    // clear() would reset the identity, so it is saved and restored around the call.
    DataIdentity identity = model.identity;
    model.clear();
    model.identity = identity;
    auto file = [&](std::string_view name) { return dataFolder / name; };
    // A finished run has renamed its error file.
    fs::path errors = fs::exists(file(datafile::kErrata), ec) ? file(datafile::kErrata) : file(datafile::kError);

    if (fs::exists(file(datafile::kList), ec))
        for (auto& r : readPageRecords(file(datafile::kList))) {
            PageEntry p;
            // A page without a title is listed under its address.
            p.title = r.title.empty() ? r.address : r.title;
            p.row = r.row;
            p.address = r.address;
            splitDate(r.date, p.date, p.dateValue);
            p.size = r.size;
            p.type = r.contentType;
            p.referrer = r.referrer;
            p.description = r.description;
            p.keywords = r.keywords;
            p.heading = r.heading;
            p.icon = r.icon;
            model.addPage(std::move(p));
        }
    if (fs::exists(file(datafile::kBinList), ec))
        for (auto& r : readResourceRecords(file(datafile::kBinList))) {
            ResourceEntry b;
            b.name = r.name;
            b.row = r.row;
            b.address = r.address;
            splitDate(r.date, b.date, b.dateValue);
            b.size = r.size;
            b.type = r.contentType;
            b.referrer = r.referrer;
            b.icon = r.icon;
            model.addResource(std::move(b));
        }
    if (fs::exists(file(datafile::kOuterList), ec))
        for (auto& r : readExternalLinkRecords(file(datafile::kOuterList)))
            model.externalLinks.push_back(ExternalLink{r.address, r.status, r.date, r.size, {}, r.type, r.icon});
    if (fs::exists(errors, ec))
        for (auto& r : readErrorRecords(errors)) model.errors.push_back(CrawlError{r.address, r.message, r.referrer});
    if (fs::exists(file(datafile::kRedirect), ec))
        for (auto& r : readRedirectRecords(file(datafile::kRedirect)))
            model.addRedirect(Redirect{r.source, r.target, static_cast<std::uint8_t>(r.outside ? 1 : 0)});

    for (auto& line : linesIfAny(file(datafile::kLinks))) model.linkTargets.append(line);
    for (auto& line : linesIfAny(file(datafile::kLinks2))) model.linkSources.append(line);
    // The referrer of a target is the source of its first link line; the
    // list itself is never written.
    model.linkReferrers.assign(model.linkTargets.size(), SiteModel::kNoLinkSource);
    std::vector<bool> known(model.linkTargets.size(), false);
    for (auto& line : linesIfAny(file(datafile::kLinks3))) {
        if (auto pair = model.linkPairs.append(line);
            pair && pair->target < known.size() && !known[pair->target] && pair->source < model.linkSources.size()) {
            known[pair->target] = true;
            model.linkReferrers[pair->target] = static_cast<std::uint32_t>(pair->source);
        }
    }
    for (auto& line : linesIfAny(file(datafile::kLinks4))) model.linkMap.insert(std::move(line));
    if (fs::exists(file(datafile::kMail), ec)) model.mailLinks = readMailLinkTexts(file(datafile::kMail));
    for (auto& line : linesIfAny(file(datafile::kIcons))) model.iconNames.append(line);

    // A written folder list is used as it is; the folders are rebuilt from page and resource
    // addresses only when it is missing.
    if (fs::exists(file(datafile::kPathList), ec)) {
        for (auto& line : readCp932Lines(file(datafile::kPathList))) model.fileFolders.insert(line);
    } else {
        // A killed run never wrote the list: the folders of its files.
        for (auto& p : model.pages()) model.fileFolders.insert(folderOf(p.address));
        for (auto& b : model.resources()) model.fileFolders.insert(folderOf(b.address));
    }
    // The queue still to be fetched is worked out by remainingQueue from the request lines and the
    // dequeued lines.
    model.queue.assign(
        remainingQueue(linesIfAny(file(datafile::kRequests)), linesIfAny(file(datafile::kDequeued))));
    model.checked.assign(replayCheckedLines(linesIfAny(file(datafile::kChecked))));

    StoppedRun run;
    run.startAddress = desc.url;
    run.description = desc;
    // For example, a description that says 40 finished with 42 pages loaded gives 42.
    run.finished = std::max(desc.finished.value_or(0), static_cast<long long>(model.pages().size()));
    return run;
}

}  // namespace corvane
