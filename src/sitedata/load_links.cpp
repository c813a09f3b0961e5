#include "sitedata/load_links.h"

#include <cstdlib>

#include "common/encoding.h"
#include "common/error.h"
#include "sitedata/data_files.h"
#include "sitedata/link_lines.h"
#include "sitedata/load_texts.h"
#include "sitedata/record_file.h"

namespace corvane {
namespace fs = std::filesystem;

namespace {

// A folder of our own under the system's temporary folder, removed with
// its content when done.
class WorkFolder {
public:
    WorkFolder() {
        std::string pattern = (fs::temp_directory_path() / "corvane-load-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw Error("cannot create a work folder");
        path_ = pattern;
    }
    ~WorkFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Links3 and Links4 with their own messages and the work-file fallback: as
// one text of whole lines (see wholeLinesText).
std::optional<std::string> readLargeLinkFile(ListLoadContext& c, std::string_view name) {
    const std::string stem = stemOf(name);
    bool compressFailed = false;
    try {
        try {
            auto bytes = c.files.readBytes(name, &compressFailed);
            if (compressFailed) showLoadError(c.prompter, loadtext::linkCompressFailed(stem));
            if (!bytes) return std::string();
            checkRecordCount(*bytes, datafile::recordShape(name));
            return wholeLinesText(std::move(*bytes));
        } catch (const ExpandError& e) {
            if (e.failure() != ExpandFailure::OutOfMemory) throw;
        }
        WorkFolder work;
        const fs::path file = work.path() / (stem == "Links3" ? "Tmp3" : "Tmp4");
        c.files.expandTo(name, file);
        try {
            std::string text;
            for (const auto& line : readRecordLines(file, datafile::recordShape(name))) text.append(line) += '\n';
            return text;
        } catch (const Error&) {
            showLoadError(c.prompter, loadtext::linkReadFailed(stem));
            return std::nullopt;
        }
    } catch (const ExpandError&) {
        showLoadError(c.prompter, loadtext::linkExpandFailed(stem));
    } catch (const Error&) {
        showLoadError(c.prompter, loadtext::linkReadFailed(stem));
    }
    return std::nullopt;
}

std::optional<std::vector<std::string>> readLinkList(ListLoadContext& c, std::string_view name,
                                                     std::string_view failure) {
    try {
        return c.files.readLines(name);
    } catch (const Error&) {
        showLoadError(c.prompter, std::string(failure));
        return std::nullopt;
    }
}

}  // namespace

void loadLinkData(ListLoadContext& c, SiteModel& model) {
    c.progress.text(loadtext::kLinksRestoring);
    c.progress.gauge(70, 100);
    if (auto lines = readLinkList(c, datafile::kLinks, loadtext::kLinksFailed))
        model.linkTargets.assign(std::move(*lines));
    c.progress.gauge(80, 100);
    if (auto lines = readLinkList(c, datafile::kLinks2, loadtext::kLinks2Failed))
        model.linkSources.assign(std::move(*lines));
    c.progress.gauge(90, 100);

    // The referrer of a target is the source of its first link line, as
    // the crawl recorded it; the list itself is never written.
    model.linkReferrers.assign(model.linkTargets.size(), SiteModel::kNoLinkSource);
    if (auto text = readLargeLinkFile(c, datafile::kLinks3)) {
        model.inlineLinkForm = !text->empty() && isInlineLinkPairLine(std::string_view(*text).substr(0, text->find('\n')));
        std::vector<bool> known(model.linkTargets.size(), false);
        forEachTextLine(*text, [&](std::string_view line) {
            if (auto pair = model.linkPairs.append(line);
                pair && pair->target < known.size() && !known[pair->target] && pair->source < model.linkSources.size()) {
                known[pair->target] = true;
                model.linkReferrers[pair->target] = static_cast<std::uint32_t>(pair->source);
            }
        });
    }
    // Searched as text only: the lines as the file holds them. The sorted
    // set of them is the crawl's working list and is not rebuilt.
    if (auto text = readLargeLinkFile(c, datafile::kLinks4)) model.linkMapText = std::move(*text);
}

void loadSearchData(ListLoadContext& c, SiteModel& model) {
    const fs::path plain = c.files.folder() / kSearchDatabase;
    const fs::path packed = c.files.folder() / "Search.cvz";
    std::error_code ec;
    if (fs::is_regular_file(packed, ec)) {
        // Expanded in memory: no Search.dbf is left behind to be deleted.
        try {
            std::string text = "Search.cvz";
            text += loadtext::kExpanding;
            c.progress.text(text);
            model.searchDataText = cp932ToUtf8(expandFile(packed, c.files.limit()));
        } catch (const Error&) {
            showLoadError(c.prompter, std::string(loadtext::kSearchExpandFailed));
        }
        return;
    }
    if (!fs::is_regular_file(plain, ec)) return;
    std::string bytes;
    try {
        // The temporary data keeps its plain database (saving compresses it
        // from there), so its bytes are not needed once converted.
        if (!c.files.saved()) {
            model.searchDataText = readCp932Text(plain);
            return;
        }
        bytes = readFileBytes(plain);
    } catch (const Error&) {
        showLoadError(c.prompter, std::string(loadtext::kSearchReadFailed));
        return;
    }
    model.searchDataText = cp932ToUtf8(bytes);
    c.progress.text(loadtext::kSearchCompressing);
    try {
        compressBytesToFile(bytes, packed);
        fs::remove(plain, ec);
    } catch (const Error&) {
        showLoadError(c.prompter, std::string(loadtext::kSearchCompressFailed));
    }
}

}  // namespace corvane
