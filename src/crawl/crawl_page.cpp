/*
 * Fetches one queued address and turns it into a page row, a resource, a redirect or an error.
 * fetchPage sends addresses that begin with "http" to fetchWebPage, existing local files to
 * fetchLocalPage, and anything else to a "File not found" error. fetchWebPage takes over a
 * response requested ahead through window_ when one is waiting, and deals with the final address
 * the server reports. It reads the body only when it may be a page and hands non-html types to
 * processResource. analysePage records the page in the model, the observer and the data files,
 * then takes its links one by one, using a study made ahead when readyStudy finds one; every stop
 * check sets interrupted_ and returns.
 */
#include <fstream>
#include <iterator>
#include <system_error>

#include "common/ascii.h"
#include "common/datetime.h"
#include "common/digest.h"
#include "common/error.h"
#include "crawl/crawl_run.h"
#include "url/file_types.h"
#include "sitedata/folder_structure.h"
#include "html/html_link_candidates.h"
#include "html/html_metadata.h"
#include "html/html_page.h"
#include "html/html_prepare.h"
#include "url/link_class.h"
#include "url/site_scope.h"
#include "url/url_encoding.h"
#include "url/url_filters.h"
#include "url/url_parts.h"
#include "url/url_resolve.h"
#include "sitedata/page_record.h"
#include "sitedata/redirect_record.h"

namespace corvane {

// Case-insensitive substring search, and an empty word matches any text. The whole window is
// compared only where the first character already matches, so "text/HTML" with "html" matches at
// position 5.
bool containsNoCase(std::string_view text, std::string_view word) {
    if (word.empty()) return true;
    if (text.size() < word.size()) return false;
    const char first = asciiLower(word.front());
    for (std::size_t i = 0; i + word.size() <= text.size(); ++i)
        if (asciiLower(text[i]) == first && equalsNoCase(text.substr(i, word.size()), word)) return true;
    return false;
}

// A field of '*' and a day count is shown as a formatted date. Any other field is returned as it
// stands, including a lone "*" and one whose count does not parse.
std::string displayDate(const std::string& dateField) {
    if (dateField.size() > 1 && dateField[0] == '*') {
        if (auto day = parseDayCount(std::string_view(dateField).substr(1))) return formatDateTime(fromDayCount(*day));
    }
    return dateField;
}

// Lowercase extension with its dot, taken after the query is cut off, so a name "Page.HTM?x=1.2"
// gives ".htm". A name without a dot gives an empty string.
std::string plainExtension(std::string_view address) {
    std::string_view name = fileName(address);
    name = name.substr(0, name.find('?'));
    const auto dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string() : asciiLowerCopy(name.substr(dot));
}

std::string localDateField(const std::filesystem::path& file) {
    std::error_code ec;
    const auto written = std::filesystem::last_write_time(file, ec);
    if (ec) return "??";
    const auto sys = std::chrono::file_clock::to_sys(written);
    return "*" + formatDayCount(toDayCount(std::chrono::time_point_cast<std::chrono::system_clock::duration>(sys)));
}

std::string localContentType(std::string_view address) {
    const std::string ext = plainExtension(address);
    const auto type = ext.empty() ? std::string_view() : systemFileTypes().contentTypeOf(ext);
    return type.empty() ? std::string("??") : std::string(type);
}

namespace {

// A file that cannot be opened gives an empty string, not an error.
std::string readWholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// The referrer is the one recorded for this address in linkTargets. An address with no entry, or
// with an index beyond linkReferrers, falls back to the start address.
std::string CrawlRun::referrerOf(const std::string& address) const {
    if (auto i = model_.linkTargets.indexOf(address); i && *i < model_.linkReferrers.size())
        return std::string(model_.linkReferrer(*i));
    return job_.settings.startAddress;
}

// Only the first "{{" is turned back into "//".
std::string CrawlRun::requestAddress(std::string entry) {
    if (const auto braces = entry.find("{{"); braces != std::string::npos) entry.replace(braces, 2, "//");
    return entry;
}

void CrawlRun::fetchPage(std::string address) {
    address = requestAddress(std::move(address));
    std::error_code ec;
    // A plain prefix test: any address starting with "http" takes the web path. A local path
    // counts only if it is a regular file, and an error from that test counts as not.
    if (address.rfind("http", 0) == 0) {
        fetchWebPage(address);
    } else if (isLocalPath(address) && std::filesystem::is_regular_file(address, ec)) {
        fetchLocalPage(address);
    } else {
        markChecked(address);
        addError(address, "File not found", "");
        observer_.addressNote({AddressNote::Kind::NotFound, address, {}});
    }
}

void CrawlRun::fetchWebPage(const std::string& address) {
    const std::string shown = displayAddress(address);
    observer_.activity({.kind = CrawlActivity::Kind::Connecting, .address = shown});
    HttpClient& http = client();

    const std::string referrer = referrerOf(address);
    std::unique_ptr<PendingResponse> ahead;
    study_.reset();
    // study_ is reset first, so a slot from the previous page never carries over. With a fetch
    // window, the response sent ahead for this same request is taken together with the study slot
    // made for it.
    if (window_) {
        std::shared_ptr<void> note;
        if (const auto request = pageRequest(job_.fetch, address, referrer)) ahead = window_->take(*request, &note);
        study_ = std::static_pointer_cast<PageStudySlot>(note);
    }
    FetchResult result = requestPage(http, job_.fetch, address, referrer, std::move(ahead));
    // A stop during the request leaves the address unchecked and records no error.
    if (job_.stopping()) {
        interrupted_ = true;
        return;
    }
    if (!result.ok()) {
        markChecked(address);
        addError(address, result.message, referrer);
        observer_.addressNote({AddressNote::Kind::Unanalysable, shown, result.message});
        return;
    }
    response_ = std::move(result.response);
    const ResponseInfo info = readResponseInfo(*response_, address);

    std::string pageFinal = info.finalAddress;
    if (info.finalAddress != address) {
        if (info.finalAddress != address + "/") {
            handleRedirect(address, info.finalAddress);
            return;
        }
        // When the start address gets its "/" form, the job, live and fetch settings all switch to
        // it, so the start folder and depth follow.
        if (address == job_.settings.startAddress) {
            job_.settings.startAddress = info.finalAddress;
            job_.settings.startFolder = startFolderOf(info.finalAddress);
            job_.settings.startDepth = depthOf(info.finalAddress);
            live_.startAddress = job_.settings.startAddress;
            live_.startFolder = job_.settings.startFolder;
            live_.startDepth = job_.settings.startDepth;
            job_.fetch.startAddress = info.finalAddress;
            observer_.startAddressMoved(displayAddress(info.finalAddress));
        }
        // If the "/" form was already checked, the body is dropped and nothing is recorded for
        // this address.
        if (model_.checked.contains(info.finalAddress)) {
            response_.reset();
            return;
        }
    }

    // The body step.
    Body body{info.size, info.date, info.contentType, {}};
    bool cut = false;
    // Bodies are read only for types that may be pages. Other types keep empty bytes and the size
    // and date the response announced.
    if (bodyMayBePage(body.type)) {
        const auto progress = [&](std::uint64_t bytes) {
            observer_.activity({.kind = CrawlActivity::Kind::Reading, .address = shown, .bytes = bytes});
        };
        const BodyEnd end = readBody(*response_, body.bytes, progress, &job_.stopRequested, job_.fetch.maxPageBytes);
        // A stop ends the transfer too, so it comes before the failure.
        if (end == BodyEnd::Stopped || job_.stopping()) {
            interrupted_ = true;
            return;
        }
        if (end == BodyEnd::Failed) {
            // Shorter than announced, or timed out: what came is not the page.
            response_.reset();
            markChecked(address);
            addError(address, kNoResponse, referrer);
            observer_.addressNote({AddressNote::Kind::Unanalysable, shown, kNoResponse});
            return;
        }
        // Cut means the body was ended at maxPageBytes; the page is still analysed from what
        // arrived.
        cut = end == BodyEnd::Cut;
        // The length of a cut body is not the page's size.
        if (body.size == "??" && !cut) body.size = decimal(body.bytes.size());
        // Without a usable date, the field becomes "$" and a checksum of the body, so a changed
        // body gives a different field.
        if (body.date == "??" || body.date == "0") body.date = "$" + std::to_string(pageChecksum(body.bytes));
    }
    response_.reset();
    // The type may be settled from the bytes. Any type containing "html", in any case, is analysed
    // as a page.
    body.type = settledContentType(std::move(body.type), body.bytes);
    if (!containsNoCase(body.type, "html")) {
        processResource(address, referrer);
        return;
    }
    if (job_.stopRequested) {
        interrupted_ = true;
        return;
    }
    analysePage(address, pageFinal, referrer, std::move(body));
    // The cut error is added after the row exists, and only when the analysis was not interrupted.
    if (cut && !interrupted_) addError(address, bodyCutMessage(job_.fetch.maxPageBytes), referrer);
}

// A local file's size is "0" when it cannot be read. A resource gets the start address as its
// referrer, while a page gets none.
void CrawlRun::fetchLocalPage(const std::string& address) {
    Body body;
    body.bytes = readWholeFile(address);
    std::error_code ec;
    const auto size = std::filesystem::file_size(address, ec);
    body.size = ec ? "0" : decimal(size);
    body.date = localDateField(address);
    body.type = localContentType(address);
    if (!containsNoCase(body.type, "html")) {
        processResource(address, job_.settings.startAddress);
        return;
    }
    if (job_.stopRequested) {
        interrupted_ = true;
        return;
    }
    analysePage(address, address, "", std::move(body));
}

// The note is shown on every call, but redirectSourcesSeen_ lets each source write its row and
// record only once.
void CrawlRun::handleRedirect(const std::string& source, const std::string& target) {
    observer_.addressNote({AddressNote::Kind::Redirected, displayAddress(source), displayAddress(target)});
    response_.reset();
    if (!redirectSourcesSeen_.insert(source).second) return;

    model_.addRedirect(Redirect{source, target, 0});
    const std::size_t row = model_.redirects().size() - 1;
    observer_.redirectAdded(row, model_.redirects()[row]);
    files_->addRedirect(RedirectRecord{source, target, false});
    showCount(CountedList::Redirects, model_.redirects().size());

    // The target is followed only when links_ accepts the redirect. An in-site target is taken as
    // a link from the source. An outside target is followed only with includePageResources, is
    // checked once, and flags the row when externalLink accepts it.
    if (!links_->recordRedirect(source, target)) return;
    const CrawlSettings& s = settings();
    const bool inSite = isInsideSite(s, target);
    if (!inSite && !s.includePageResources) return;
    if (inSite) {
        takeTarget(target, true, source);
        return;
    }
    if (model_.checked.contains(target)) return;
    markChecked(target);
    if (externalLink(target)) {
        model_.setRedirectOutside(row, true);
        observer_.redirectOutside(row);
    }
}

// With filterPageSelect 1, only the start page gives links. Without checkCgi, addresses containing
// ".cgi" or '?' give none.
bool CrawlRun::linksWanted(const std::string& pageAddress) {
    const CrawlSettings& s = settings();
    if (s.filterPageSelect == 1 && pageAddress != s.startAddress) return false;
    if (!s.checkCgi && (pageAddress.find(".cgi") != std::string::npos || pageAddress.find('?') != std::string::npos))
        return false;
    return true;
}

// Types containing "htm", and addresses without an extension, share icon 13. Other types get the
// image index of their extension.
int CrawlRun::pageIcon(const std::string& address, const std::string& type) {
    std::string ext = type.find("htm") != std::string::npos ? std::string(".html") : plainExtension(address);
    if (ext.empty() || ext == ".html") return 13;
    return static_cast<int>(iconIndex(ext));
}

void CrawlRun::analysePage(const std::string& requested, const std::string& finalAddress, const std::string& referrer,
                           Body body) {
    // In the slash form both the requested address and its "/" form are marked checked below.
    const bool slashForm = finalAddress == requested + "/";
    const std::string page = analysedPageAddress(requested, finalAddress, settings().localIndex);
    links_->beginPage(page);

    const std::string shown = displayAddress(page);
    observer_.activity({.kind = CrawlActivity::Kind::Analysing, .address = shown, .size = body.size});
    observer_.addressNote({});

    // A page answered ahead of its turn may have been studied already, on
    // the transfer thread, from this very body and these settings.
    const PageStudy* study = readyStudy(requested, finalAddress, body);
    PageAnalysis analysis = study ? study->analysis : analyzePage(body.type, body.bytes);
    // The raw bytes are released here; only the analysis text is kept from now on.
    body.bytes.clear();
    body.bytes.shrink_to_fit();
    // The charset code rides on the stored type, for example "text/html#%3".
    const std::string type = body.type + "#%" + std::to_string(analysis.charsetCode);
    const std::string title = analysis.title.empty() ? page : analysis.title;
    // An address with an empty file name is stored with "[default]" appended.
    const std::string stored = fileName(page).empty() ? page + "[default]" : page;
    const int icon = pageIcon(page, type);
    model_.fileFolders.insert(folderOf(stored));

    // row is the position the new page takes in the list.
    const std::size_t row = model_.pages().size();
    showCount(CountedList::Pages, row);
    PageEntry rowData{title,         std::to_string(row), stored,      displayDate(body.date),
                  body.size,     type,                body.date,   referrer,
                  analysis.description, analysis.keywords, analysis.h1, icon};
    model_.addPage(rowData);
    observer_.pageAdded(row, rowData);
    PageRecord record{title, std::to_string(row), referrer, stored, body.date, body.size, type, icon,
                      analysis.description, analysis.keywords, analysis.h1};
    // A stop before the links are taken removes the row again, so its
    // record is written only once that can no longer happen: a resume
    // would otherwise load the page and fetch it a second time.
    const bool takesLinks = linksWanted(page);
    // A page that gives no links cannot be removed again, so its record is written at once.
    if (!takesLinks) files_->addPage(record);
    // In a re-check, the page goes straight into the folder tree that already exists.
    if (job_.recheck && job_.folders)
        job_.folders->insertFile(fileEntry(rowData), {false, static_cast<std::uint32_t>(row)}, files_.get());
    if (job_.recheck)
        observer_.insertIntoFolderTree({stored, body.size, body.date, type, title, referrer, icon});

    markChecked(page);
    if (slashForm) markChecked(requested);

    if (takesLinks) {
        const bool neglect = settings().neglectOnEvents;
        PageContext context{page, study ? study->base : baseAddress(analysis.text, neglect)};
        const std::string prepared = study ? std::string() : prepareText(analysis.text, neglect);
        // A stop before the links are taken undoes the page: the checks are removed and deletions
        // are written, then the row is removed.
        if (job_.stopping()) {
            observer_.activity({.kind = CrawlActivity::Kind::Stopping});
            // The page goes back to unvisited, so a later run or link
            // fetches it again; both its forms were marked above.
            for (const std::string* address : {&page, &requested}) {
                // requested was marked only in the slash form, so it is undone only then.
                if (address == &requested && !slashForm) continue;
                model_.checked.remove(*address);
                unsettle(*address);
                files_->addDeletedCheck(*address);
            }
            model_.removePage(row);
            observer_.pageRemoved(row);
            interrupted_ = true;
            return;
        }
        // From here on the row stays, so its record can be written.
        files_->addPage(record);
        analysis.text.clear();
        const std::vector<LinkCandidate> found = study ? std::vector<LinkCandidate>() : linkCandidates(prepared, neglect);
        const std::vector<LinkCandidate>& candidates = study ? study->candidates : found;
        const std::size_t n = candidates.size();
        // With requests sent ahead, the links are resolved first so that the
        // resources they will ask for are known before their turn.
        std::vector<std::optional<CandidateLink>> resolvedHere;
        // Without a study, links are resolved here first. A link that fails leaves an empty slot,
        // so the positions keep matching the candidates.
        if (window_ && !study) {
            resolvedHere.reserve(n);
            for (const LinkCandidate& candidate : candidates) {
                try {
                    resolvedHere.push_back(candidateLink(context, candidate));
                } catch (const std::exception&) {
                    resolvedHere.emplace_back();
                }
            }
        }
        const std::vector<std::optional<CandidateLink>>& resolved = study ? study->links : resolvedHere;
        if (window_) planResources(context, resolved, study ? &study->resourceLike : nullptr);
        int shownShare = -1;
        // Link lines stay held for the whole page and are released however the loop ends. A
        // failing release is swallowed here.
        struct LinkLinesHeld {
            SiteDataWriter& files;
            explicit LinkLinesHeld(SiteDataWriter& f) : files(f) { files.holdLinkLines(); }
            ~LinkLinesHeld() {
                try {
                    files.releaseLinkLines();
                } catch (const std::exception&) {
                    // Reported by close(), which writes what is still held.
                }
            }
        } held(*files_);
        for (std::size_t i = 0; i < n; ++i) {
            // A stop waits for the rest of the page's links: the page is
            // done and leaves the queue, so a link not taken now would be
            // lost to the resume.
            if (job_.terminate) break;
            // exchange consumes the skip request, so it ends the links of this page only.
            if (job_.skipRequested.exchange(false)) break;
            try {
                if (window_) {
                    if (resolved[i]) takeLink(context, *resolved[i]);
                    sendPlannedResources();
                } else {
                    processCandidate(context, candidates[i]);
                }
            } catch (const WriteError&) {
                throw;
            } catch (const std::exception&) {
                // A bad link loses only itself.
            }
            const int share = sharePercent(i, n);
            // The share is sent only when its percent changes, which keeps status calls down on
            // long pages.
            if (share == shownShare) continue;
            shownShare = share;
            observer_.activity(
                {.kind = CrawlActivity::Kind::AnalysisShare, .address = shown, .size = body.size, .share = share});
        }
    }
    // Analysed is also sent for pages whose links are not taken.
    observer_.activity({.kind = CrawlActivity::Kind::Analysed, .address = shown});
}

}  // namespace corvane
