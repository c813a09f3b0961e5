/*
 * The list steps of a load. Each step reads one data file through the context's DataFileStore,
 * turns its lines into rows and adds them to the SiteModel, setting the progress text as it goes.
 * Only loadPages can stop the load: it repairs line breaks, upgrades older forms, writes a changed
 * list back and then marks the source as checked. Lists changed while being read (pages, errors)
 * are written back through writeBackQuietly, where a failed write only leaves the upgrade to the
 * next load. When the context holds a SizeTotals, page and resource sizes are added to it, and a
 * missing optional file ends its step quietly.
 */
#include "sitedata/load_lists.h"

#include "common/error.h"
#include "url/url_parts.h"
#include "sitedata/data_files.h"
#include "sitedata/link_lines.h"
#include "sitedata/list_upgrades.h"
#include "sitedata/load_rows.h"
#include "sitedata/load_texts.h"
#include "sitedata/record_file.h"
#include "sitedata/redirect_record.h"

namespace corvane {
namespace {

// True only for a non-empty run of ASCII digits, so "12" passes while "", "-3" and "1.5" fail.
bool wholeNumber(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// A gauge that moves about a hundred times over a list.
class RecordGauge {
public:
    // For 2,500 records the stride is 25, so the gauge moves at 25, 50 … 2,500. With 100 records
    // or fewer the stride is 1, and a total of 0 also gives 1, so the modulo in at() never divides
    // by zero.
    RecordGauge(SiteDataProgress& p, std::size_t total) : p_(p), total_(total), stride_(total > 100 ? total / 100 : 1) {}
    void at(std::size_t done) {
        // The done == total_ test always reports the last record: with 257 records the stride is
        // 2, and 257 is not a multiple of 2.
        if (done % stride_ == 0 || done == total_) p_.gauge(done, total_);
    }

private:
    SiteDataProgress& p_;
    std::size_t total_;
    std::size_t stride_;
};

// Lines of a file; nullopt with the message shown when it cannot be read.
std::optional<std::vector<std::string>> readListLines(ListLoadContext& c, std::string_view name,
                                                      std::string_view failure) {
    try {
        return c.files.readLines(name);
    } catch (const Error&) {
        showLoadError(c.prompter, std::string(failure));
        return std::nullopt;
    }
}

// False when the folder would not take the list.
bool writeBackQuietly(ListLoadContext& c, std::string_view name, const std::vector<std::string>& lines) {
    try {
        c.files.writeBack(name, lines);
        return true;
    } catch (const Error&) {
        // The list was read; a folder that cannot be written only leaves
        // the upgrade to the next load.
        return false;
    }
}

}  // namespace

// Only sizes of fewer than 19 digits are summed, so std::stoll stays within long long (18 nines is
// below 9.22e18). A size such as "1.2KB" or a 19-digit number counts as neither total nor
// unmeasured.
void SizeTotals::add(std::string_view size) {
    if (size.empty() || size == "??" || size == "0") {
        ++unmeasured;
    } else if (wholeNumber(size) && size.size() < 19) {
        total += std::stoll(std::string(size));
    }
}

// The answer of the box is not used; the call only waits for the prompter to return.
void showLoadError(Prompter& prompter, std::string text) {
    prompter.ask(PromptRequest{std::move(text), std::string(loadtext::kErrorCaption), PromptIcon::Error,
                               PromptButtons::Ok, PromptAnswer::Ok, true});
}

bool loadPages(ListLoadContext& c, SiteModel& model) {
    const std::string failure(loadtext::kPagesFailed);
    PageListRead read;
    std::vector<std::string> lines;
    bool repaired = false;
    try {
        // A missing List file comes back as nullopt and is turned into an Error, so it shows the
        // same message as an unreadable one.
        std::optional<std::string> bytes = c.files.readBytes(datafile::kList);
        if (!bytes) throw Error("no page list");
        // The repair runs only for sources not yet marked check_list_cvx, and its result decides
        // later whether the list is written back.
        if (!c.source.description.checkListCvx) repaired = repairLineBreaks(*bytes);
        // The short form has its own record shape, so the count check first asks which form the
        // bytes are in.
        checkRecordCount(*bytes, pageListForm(std::string_view(*bytes)) == PageListForm::Short
                                     ? datafile::kShortPageShape
                                     : datafile::kPageShape);
        lines = splitWholeLines(*bytes);
        // The raw bytes are dropped once they are split, so only the lines stay in memory while
        // the records are built.
        bytes.reset();
        read = readPageList(lines);
    } catch (const Error&) {
        showLoadError(c.prompter, failure);
        return false;
    }
    // A list that reads but holds no records stops the load with its own message rather than the
    // read-failure one.
    if (read.records.empty()) {
        showLoadError(c.prompter, std::string(loadtext::kEmptyList));
        return false;
    }
    bool written = false;
    // The list is rewritten from the records, kPageLines lines each, whenever the repair or the
    // upgrade changed something.
    if (repaired || read.changed) {
        lines.clear();
        lines.reserve(read.records.size() * datafile::kPageLines);
        for (const auto& r : read.records)
            for (auto& l : r.toLines()) lines.push_back(std::move(l));
        written = writeBackQuietly(c, datafile::kList, lines);
    }
    // Marked lists are read without the repair, so a repaired list is
    // marked only once it is on disk.
    if (!c.source.description.checkListCvx && (!repaired || written)) {
        try {
            c.source.recordListChecked(c.env);
        } catch (const Error&) {
            // Unmarked, the next load repairs again and finds nothing to do.
        }
    }
    // Assigning an empty vector releases the buffer, which clear() would keep.
    lines = {};

    c.progress.text(loadtext::kPagesReading);
    RecordGauge gauge(c.progress, read.records.size());
    // The reservation counts the pages already in the model, since addPage appends to them.
    model.reservePages(model.pages().size() + read.records.size());
    std::size_t done = 0;
    for (auto& r : read.records) {
        if (c.totals) c.totals->add(r.size);
        PageEntry page = pageRow(std::move(r));
        model.fileFolders.insert(folderOf(page.address));
        model.addPage(std::move(page));
        gauge.at(++done);
    }
    c.progress.text(loadtext::kPagesDone);
    return true;
}

void loadResources(ListLoadContext& c, SiteModel& model) {
    if (!c.files.exists(datafile::kBinList)) return;
    auto lines = readListLines(c, datafile::kBinList, loadtext::kResourcesFailed);
    if (!lines) return;
    const std::size_t n = datafile::kResourceLines;
    c.progress.text(loadtext::kResourcesReading);
    RecordGauge gauge(c.progress, lines->size() / n);
    // The loop takes only whole records: with n lines per record, 2n+1 lines give two records and
    // the last line is ignored. The gauge total is counted the same way.
    for (std::size_t i = 0; i + n <= lines->size(); i += n) {
        try {
            // A record whose conversion throws Error is skipped, but the gauge still moves past
            // it.
            ResourceEntry resource = resourceRow(ResourceRecord::fromLines(&(*lines)[i]));
            if (c.totals) c.totals->add(resource.size);
            model.fileFolders.insert(folderOf(resource.address));
            model.addResource(std::move(resource));
        } catch (const Error&) {
            // A record with an unreadable icon index is left out alone.
        }
        gauge.at(i / n + 1);
    }
    c.progress.text(loadtext::kResourcesDone);
}

void loadExternalLinks(ListLoadContext& c, SiteModel& model) {
    if (!c.files.exists(datafile::kOuterList)) return;
    auto lines = readListLines(c, datafile::kOuterList, loadtext::kOuterFailed);
    if (!lines) return;
    const std::size_t n = datafile::kOuterLines;
    c.progress.text(loadtext::kOuterReading);
    // Space is reserved for the whole records only, matching the loop below.
    model.externalLinks.reserve(lines->size() / n);
    for (std::size_t i = 0; i + n <= lines->size(); i += n)
        model.externalLinks.push_back(outerRow(ExternalLinkRecord::fromLines(&(*lines)[i])));
    c.progress.text(loadtext::kOuterDone);
}

void loadRedirects(ListLoadContext& c, SiteModel& model) {
    if (!c.files.exists(datafile::kRedirect)) return;
    auto lines = readListLines(c, datafile::kRedirect, loadtext::kRedirectsFailed);
    if (!lines) return;
    const std::size_t n = datafile::kRedirectLines;
    c.progress.text(loadtext::kRedirectsReading);
    for (std::size_t i = 0; i + n <= lines->size(); i += n) {
        // Each record's source and target are moved into the model, and its outside value is
        // narrowed to a byte.
        RedirectRecord r = RedirectRecord::fromLines(&(*lines)[i]);
        model.addRedirect(Redirect{std::move(r.source), std::move(r.target), static_cast<std::uint8_t>(r.outside)});
    }
    c.progress.text(loadtext::kRedirectsDone);
}

void loadErrors(ListLoadContext& c, SiteModel& model) {
    if (!c.files.exists(datafile::kError)) return;
    auto lines = readListLines(c, datafile::kError, loadtext::kErrorsFailed);
    if (!lines) return;
    c.progress.text(loadtext::kErrorsReading);
    ErrorListRead read = readErrorList(*lines);
    // An upgraded error list is written back before it is loaded. A failed write is ignored, and
    // the records read are loaded either way.
    if (read.changed) {
        std::vector<std::string> out;
        for (const auto& r : read.records)
            for (auto& l : r.toLines()) out.push_back(std::move(l));
        writeBackQuietly(c, datafile::kError, out);
    }
    model.errors.reserve(read.records.size());
    for (auto& r : read.records)
        model.errors.push_back(CrawlError{std::move(r.address), std::move(r.message), std::move(r.referrer)});
    c.progress.text(loadtext::kErrorsDone);
}

void loadMailLinks(ListLoadContext& c, SiteModel& model) {
    if (!c.files.exists(datafile::kMail)) return;
    // No fixed text names this file, so its message is built with readFailed.
    auto lines = readListLines(c, datafile::kMail, loadtext::readFailed("MA.cvx"));
    if (!lines) return;
    for (const auto& line : *lines) {
        // Each line is decoded on its own, so a bad line drops only its own link. This step sets
        // no progress text.
        try {
            model.mailLinks.push_back(decodeMailLine(line));
        } catch (const Error&) {
            // A line that is not Base64 names no link.
        }
    }
}

}  // namespace corvane
