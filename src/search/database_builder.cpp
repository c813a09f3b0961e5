/*
 * Builds the search database by turning each page of the model's page list into a record taken
 * from the workers and appending it, while url.tmp lists each address taken. An extended build
 * first collects the addresses already recorded and appends to the existing files. Otherwise the
 * old database files are removed and the new one is written under a ".part" name, renamed only
 * once both files close without error. Cancelling or a write failure drops a new build's files.
 * When complete, the database is read back, and for a packed place it is compressed to Search.cvz.
 */
#include "search/database_builder.h"

#include <cstdio>
#include <optional>
#include <unordered_set>

#include "common/encoding.h"
#include "common/error.h"
#include "common/linefile.h"
#include "search/record_fields.h"
#include "search/record_workers.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// A file written in appends of whole records; closed explicitly to see a
// failed write.
class AppendFile {
public:
    // "ab" keeps an extended file's contents, while "wb" truncates it; failing to open throws, so
    // the caller can drop the files.
    AppendFile(const fs::path& path, bool append) : path_(path), file_(std::fopen(path.c_str(), append ? "ab" : "wb")) {
        if (!file_) throw Error("ファイルを開けません: " + path.string());
    }
    ~AppendFile() {
        if (file_) std::fclose(file_);
    }
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;
    void write(std::string_view bytes) {
        if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
            throw Error("ファイルに書き込めません: " + path_.string());
    }
    // file_ is cleared before fclose so the destructor never closes it twice, even when this
    // throws; fclose flushes buffered bytes, so a late write failure surfaces here instead of
    // being lost.
    void close() {
        std::FILE* f = file_;
        file_ = nullptr;
        if (f && std::fclose(f) != 0) throw Error("ファイルに書き込めません: " + path_.string());
    }

private:
    fs::path path_;
    std::FILE* file_;
};

// Errors are ignored, and a path that does not exist is no failure.
void removeQuietly(const fs::path& path) {
    std::error_code ec;
    fs::remove_all(path, ec);
}

// The addresses an extended database holds already: those url.tmp lists and
// those of its records. Nullopt when it cannot be extended: then it is
// written anew.
std::optional<std::unordered_set<std::string>> recordedAddresses(const SearchDatabasePlace& place) {
    std::error_code ec;
    // Without url.tmp there is no record of which pages were taken, so there is nothing to extend.
    if (!fs::is_regular_file(place.builtList(), ec)) return std::nullopt;
    try {
        if (!fs::is_regular_file(place.plainFile(), ec)) {
            if (!fs::is_regular_file(place.packedFile(), ec)) return std::nullopt;
            // Only Search.cvz exists, so it is expanded to Search.dbf and the build can append to
            // a plain file.
            expandFileToFile(place.packedFile(), place.plainFile());
        }
        std::unordered_set<std::string> known;
        for (std::string& line : readCp932Lines(place.builtList())) known.insert(std::move(line));
        const SearchRecordWalk walk = walkSearchRecords(
            readCp932Text(place.plainFile()), true,
            [&](const SearchRecordView& r, std::size_t) { known.emplace(r.address); });
        // Records appended after a cut-off one would be read as its text.
        if (walk.malformed) return std::nullopt;
        return known;
    } catch (const Error&) {
        // Any read or expansion error means the database is written anew instead.
        return std::nullopt;
    }
}

}  // namespace

SearchDatabaseBuilder::SearchDatabaseBuilder(const SiteModel& model, SearchBuildOptions options)
    : model_(model), options_(std::move(options)) {}

SearchBuildResult SearchDatabaseBuilder::run(std::atomic<bool>& stop, Prompter& prompter,
                                             SearchBuildObserver& observer) {
    SearchBuildResult result;
    const SearchDatabasePlace& place = options_.place;
    std::error_code ec;
    fs::create_directories(place.folder, ec);

    std::optional<std::unordered_set<std::string>> known;
    if (options_.extend) known = recordedAddresses(place);
    // An extension that was asked for but could not be read falls back to a new build with an
    // empty address set.
    const bool extending = known.has_value();
    if (!extending) {
        known.emplace();
        // Written anew: nothing of an earlier database may outlive the build.
        removeQuietly(place.packedFile());
        removeQuietly(place.plainFile());
    }

    // Each page once, in the page list's order.
    const std::vector<PageEntry>& pages = model_.pages();
    std::vector<std::optional<std::size_t>> jobOf(pages.size());
    std::vector<SearchRecordJob> jobs;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const PageEntry& page = pages[i];
        std::string address = searchRecordAddress(page.address);
        // An address already recorded, or repeated earlier in the list, gets no job; its jobOf
        // entry stays empty, so the loop below only reports progress for it and writes nothing to
        // url.tmp.
        if (!known->insert(address).second) continue;
        jobOf[i] = jobs.size();
        jobs.push_back(
            {{std::move(address), page.referrer, page.row}, page.title, searchInformationLine(page), page.type});
    }

    // A new database gets its name once complete: a build that the
    // program did not live to end leaves none to be read as whole.
    const fs::path writing = extending ? place.plainFile() : fs::path(place.plainFile().string() + ".part");
    std::optional<AppendFile> database, builtList;
    // Resetting closes both files before any removal; an extended build keeps what it had written
    // so far.
    const auto dropFiles = [&] {
        database.reset();
        builtList.reset();
        if (!extending) {
            removeQuietly(writing);
            removeQuietly(place.builtList());
        }
    };
    try {
        database.emplace(writing, extending);
        builtList.emplace(place.builtList(), extending);
    } catch (const Error& e) {
        dropFiles();
        result.failure = e.what();
        return result;
    }

    SearchRecordWorkers workers(std::move(jobs), options_);
    // Only a pressed cancel button prompts; answering No clears `stop` so the wait or loop carries
    // on.
    const auto cancelled = [&] {
        if (!stop.load()) return false;
        const PromptAnswer answer = prompter.ask(PromptRequest{std::string(searchtext::kCancelQuestion),
                                                               std::string(searchtext::kConfirmTitle),
                                                               PromptIcon::Question, PromptButtons::YesNo});
        if (answer == PromptAnswer::Yes) return true;
        stop = false;
        return false;
    };
    const std::size_t total = pages.size();
    try {
        // Progress counts every page of the list, including those without a job, so `total` is the
        // page count.
        for (std::size_t i = 0; i < total; ++i) {
            observer.progress(i + 1, total,
                              options_.labels.second + "(" + std::to_string(i + 1) + "/" + std::to_string(total) + ")");
            if (cancelled()) {
                result.outcome = SearchBuildOutcome::Cancelled;
                dropFiles();
                return result;
            }
            if (!jobOf[i]) continue;
            std::optional<std::string> bytes;
            // take returns nullopt when the stop predicate fires; if the user then answers No, the
            // wait resumes for the same job.
            while (!(bytes = workers.take(*jobOf[i], [&] { return stop.load(); })))
                if (cancelled()) {
                    result.outcome = SearchBuildOutcome::Cancelled;
                    dropFiles();
                    return result;
                }
            // An empty result means the page body could not be had: no record is written, but the
            // address still goes into url.tmp.
            if (!bytes->empty()) {
                database->write(*bytes);
                ++result.records;
            }
            builtList->write(utf8ToCp932(searchRecordAddress(pages[i].address)) + "\r\n");
        }
        database->close();
        builtList->close();
        // The rename happens only after both closes succeeded, so a whole Search.dbf appears at
        // once.
        if (!extending) fs::rename(writing, place.plainFile());
    } catch (const std::exception& e) {
        dropFiles();
        result.failure = e.what();
        return result;
    }

    // The crawl's copies served their turn; so did the older work file.
    removeQuietly(place.cacheFolder());
    removeQuietly(place.workFolder / "Data.dbf");
    try {
        if (!place.packed) {
            result.database = SearchDatabase::fromText(readCp932Text(place.plainFile()));
        } else {
            const std::string bytes = readFileBytes(place.plainFile());
            try {
                compressBytesToFile(bytes, place.packedFile());
                // Search.dbf is removed only after compression succeeded.
                removeQuietly(place.plainFile());
            } catch (const Error&) {
                // The plain file stays; opening the data compresses it.
            }
            // The bytes just compressed are converted in memory, so the result matches the file
            // without reading it again.
            result.database = SearchDatabase::fromText(cp932ToUtf8(bytes));
        }
    } catch (const Error& e) {
        // The files stay complete; only the outcome remains Failed, its default.
        result.failure = e.what();
        return result;
    }
    result.outcome = SearchBuildOutcome::Complete;
    return result;
}

}  // namespace corvane
