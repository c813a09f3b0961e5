/*
 * Runs a full-text search over the loaded crawl data and prints each hit as a tab-separated line,
 * and can also save a search page. searchCommand loads the data and records the word in the search
 * history in CORVX.ini. It takes the database from text the loader already read, from the database
 * file, or by building it after asking. A database too large to load is searched through its plain
 * file instead. Hits go to out and the caption to err; with --page, a page built from the history
 * and the result is written in CP932 once mayReplaceFile agrees.
 */
#include "cli/search_command.h"

#include <atomic>
#include <filesystem>
#include <optional>

#include "cli/cli.h"
#include "cli/work_data.h"
#include "common/encoding.h"
#include "common/ini.h"
#include "common/replace_file.h"
#include "config/site_values.h"
#include "search/database_builder.h"
#include "search/search_history.h"
#include "search/search_page.h"
#include "search/site_search.h"
#include "sitedata/load_texts.h"
#include "url/url_encoding.h"

namespace corvane::cli {
namespace {

namespace fs = std::filesystem;
using namespace searchtext;

constexpr const char* kUsage = "usage: corvane-cli [--yes|--no] search NAME|--last WORD [--page FILE]\n";

int usage(std::ostream& err) {
    err << kUsage;
    return kExitUsage;
}

// One line of output: a line break (CR LF as one) or tab of a page's text
// would break the columns.
std::string oneLine(std::string_view text) {
    // The CR of a CR LF pair is skipped so the pair becomes one space. Other control bytes and DEL
    // become spaces, so "a\r\nb\tc" prints as "a b c". Bytes of 0x80 and above are kept, so UTF-8
    // text stays whole.
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += c < 0x20 || c == 0x7F ? ' ' : text[i];
    }
    return out;
}

// Always returns kExitFailed, so callers can return the shown error in one statement.
int failed(Prompter& prompter, std::string_view text, std::string_view caption) {
    prompter.ask(PromptRequest{std::string(text), std::string(caption), PromptIcon::Error, PromptButtons::Ok});
    return kExitFailed;
}

class BuildProgress : public SearchBuildObserver {
public:
    explicit BuildProgress(LineProgress& lines) : lines_(lines) {}
    // Only the step label reaches the line progress; the two counts are ignored.
    void progress(std::size_t, std::size_t, const std::string& label) override { lines_.text(label); }

private:
    LineProgress& lines_;
};

// The database built as the search page offers it: the question first.
std::optional<SearchDatabase> buildDatabase(WorkData& work, const SearchDatabasePlace& place, std::ostream& err) {
    const PromptAnswer answer = work.prompter.ask(PromptRequest{std::string(kBuildQuestion), std::string(kConfirmTitle),
                                                                PromptIcon::Question, PromptButtons::YesNo});
    // Declining shows the search-failed prompt, and no database means the command fails.
    if (answer != PromptAnswer::Yes) {
        failed(work.prompter, kSearchFailed, kDeclinedTitle);
        return std::nullopt;
    }
    // The last run's folder is written to: no crawl may run in it meanwhile.
    if (work.holdLastRun()) return std::nullopt;
    const Settings settings = work.settings();
    const std::string& start = work.model.identity.startAddress;
    SearchBuildOptions options;
    options.place = place;
    options.fetch =
        makeFetchSettings(settings, readSiteValues(IniFile(work.session.folder / "CORVX.ini"), start), start, false);
    // The configured fetch window is clamped before use by the builder.
    options.window = clampFetchWindow(settings.fetchWindow);
    std::atomic<bool> stop{false};
    BuildProgress progress(work.progress);
    SearchBuildResult built;
    {
        StopOnInterrupt interrupt(stop);
        built = SearchDatabaseBuilder(work.model, options).run(stop, work.prompter, progress);
    }
    // The lock is released right after the build, whatever its outcome.
    work.lock.reset();
    if (built.outcome == SearchBuildOutcome::Complete) return std::move(built.database);
    // Only Failed prints a reason; any other outcome but Complete returns nothing without a
    // message.
    if (built.outcome == SearchBuildOutcome::Failed) err << "corvane-cli: " << built.failure << "\n";
    return std::nullopt;
}

}  // namespace

int searchCommand(const std::vector<std::string>& args, AnswerRule rule, std::ostream& out, std::ostream& err) {
    // Takes NAME WORD, or NAME WORD --page FILE with the flag third.
    if (args.size() != 2 && !(args.size() == 4 && args[2] == "--page")) return usage(err);
    const std::string& word = args[1];
    if (word.empty()) {
        // An empty word is reported with kExitUsage but without the usage text.
        err << kEnterWord << "\n";
        return kExitUsage;
    }
    const std::optional<fs::path> pageFile = args.size() == 4 ? std::optional<fs::path>(args[3]) : std::nullopt;
    try {
        WorkData work(err, rule);
        if (const auto exit = work.load(args[0])) return *exit == kExitUsage ? usage(err) : *exit;
        SiteModel& model = work.model;
        IniFile config(work.session.folder / "CORVX.ini");
        // The word is stored before any search, so it stays in the history even when the search
        // fails.
        rememberSearchWord(config, model.identity.currentDataName, word);

        // The loader has read the database when there was one.
        const SearchDatabasePlace place = searchDatabasePlace(work.session.folder, model.identity);
        std::optional<SearchDatabase> database;
        bool fromFile = false;
        if (!model.searchDataText.empty()) {
            // The text is moved out of the model, leaving model.searchDataText moved-from
            // afterwards.
            database = SearchDatabase::fromText(std::move(model.searchDataText));
        } else {
            LoadedSearchDatabase loaded = loadSearchDatabase(place);
            switch (loaded.outcome) {
            case SearchDatabaseLoad::Loaded: database = std::move(loaded.database); break;
            // TooLarge leaves database empty and switches to searching the plain file.
            case SearchDatabaseLoad::TooLarge: fromFile = true; break;
            case SearchDatabaseLoad::Unreadable:
                return failed(work.prompter, loadtext::kSearchReadFailed, kMalformedTitle);
            case SearchDatabaseLoad::Missing:
                database = buildDatabase(work, place, err);
                if (!database) return kExitFailed;
                break;
            }
        }
        // The file path skips this check, since database holds no value there.
        if (database && database->empty()) return failed(work.prompter, kSearchFailed, kInvalidTitle);

        const SearchResult result = fromFile ? searchSiteFile(place.plainFile(), word) : searchSite(*database, word);
        if (result.malformed) return failed(work.prompter, kSearchFailed, kMalformedTitle);
        for (const SearchHit& hit : result.hits)
            out << oneLine(displayAddress(hit.address)) << '\t' << oneLine(hit.title) << '\t' << oneLine(hit.snippet)
                << '\n';
        // The caption goes to err so that out holds only hit lines.
        err << oneLine(searchCaptionText(result)) << "\n";

        if (pageFile) {
            if (!mayReplaceFile(*pageFile, work.prompter)) {
                err << "corvane-cli: not saved: " << pageFile->string() << "\n";
                return kExitFailed;
            }
            // The page is built from the history, which already includes this word.
            const std::string page =
                searchPageHtml(searchHistory(config, model.identity.currentDataName), &result);
            replaceFileContents(*pageFile, utf8ToCp932(page, Unmappable::NumericRef), "検索ページを保存できません: ");
        }
        return kExitOk;
    } catch (const std::exception& e) {
        err << "corvane-cli: " << e.what() << "\n";
        return kExitFailed;
    }
}

}  // namespace corvane::cli
