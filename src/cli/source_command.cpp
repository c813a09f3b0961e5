/*
 * Fetches the source of one address of the loaded site and prints it, or prints where each --find
 * entry occurs in it. sourceCommand checks its arguments and loads the data. It prepares the link
 * map so sourceReferrer can pick a referrer, opens a fetch client from the settings and site
 * values, and calls openSource. With no entries the text goes to out. Otherwise one
 * SourceSearchState is shared by the searches in order, and each search prints a
 * "LINE:COL-LINE:COL" range or "-".
 */
#include "cli/source_command.h"

#include <cstddef>
#include <string_view>

#include "cli/cli.h"
#include "cli/work_data.h"
#include "common/ini.h"
#include "config/site_values.h"
#include "crawl/http_fetch.h"
#include "views/link_relations.h"
#include "views/source_search.h"
#include "views/source_text.h"

namespace corvane::cli {
namespace {

constexpr const char* kUsage = "usage: corvane-cli [--yes|--no] source NAME|--last ADDRESS [--find ENTRY]...\n";

int usage(std::ostream& err) {
    err << kUsage;
    return kExitUsage;
}

// "LINE:COL" of a byte offset, both from 1, the column in characters. CR LF,
// LF and CR each end a line.
std::string position(std::string_view text, std::size_t offset) {
    // UTF-8 continuation bytes (10xxxxxx) do not advance the column, so each character counts
    // once. For "a\r\nbé!" the offset of "!" is 6, which gives "2:3". Offsets past the end stop at
    // the text size.
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n' || (c == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
            ++line;
            column = 1;
        } else if (c != '\r' && (static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++column;
        }
    }
    return std::to_string(line) + ":" + std::to_string(column);
}

}  // namespace

int sourceCommand(const std::vector<std::string>& args, AnswerRule rule, std::ostream& out, std::ostream& err) {
    // ADDRESS is required and must not look like an option.
    if (args.size() < 2 || args[1].starts_with("--")) return usage(err);
    std::vector<std::string> finds;
    // Every extra argument must come as a "--find ENTRY" pair; entries keep their order.
    for (std::size_t i = 2; i < args.size(); i += 2) {
        if (args[i] != "--find" || i + 1 >= args.size()) return usage(err);
        finds.push_back(args[i + 1]);
    }
    try {
        WorkData work(err, rule);
        if (const auto exit = work.load(args[0])) return *exit == kExitUsage ? usage(err) : *exit;
        SiteModel& model = work.model;
        const Settings settings = work.settings();
        const std::string& start = model.identity.startAddress;

        SourceRequest request;
        request.address = args[1];
        // Without link data the map stays empty and the start address is the referrer.
        prepareLinkMapText(model, false, model.identity.currentDataFolder);
        request.referrer = sourceReferrer(model, sourceAddress(request.address));

        const FetchSettings fetch =
            makeFetchSettings(settings, readSiteValues(IniFile(work.session.folder / "CORVX.ini"), start), start, false);
        const auto client = openFetchClient(fetch);
        const auto source = openSource(request, client.get());
        // A source that could not be opened and one that did not arrive are reported the same way.
        if (!source || !source->arrived) {
            err << "corvane-cli: " << kSourceUnavailable << "\n";
            return kExitFailed;
        }
        // A cut body only warns; the cut text is still printed or searched.
        if (source->cut) err << "corvane-cli: " << bodyCutMessage(kMaxSourceBytes) << "\n";
        if (finds.empty()) {
            out << source->text;
            // A final newline is added when missing, so the output always ends a line.
            if (!source->text.ends_with('\n')) out << "\n";
            return kExitOk;
        }
        // One state serves all entries in turn, so a search may depend on the ones before it.
        SourceSearchState state;
        for (const std::string& entry : finds) {
            const auto found = searchInSource(source->text, entry, source->baseAddress, settings.localIndex, state);
            if (found)
                out << position(source->text, found->begin) << "-" << position(source->text, found->end) << "\n";
            else
                out << "-\n";
        }
        return kExitOk;
    } catch (const std::exception& e) {
        err << "corvane-cli: " << e.what() << "\n";
        return kExitFailed;
    }
}

}  // namespace corvane::cli
