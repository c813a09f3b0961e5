/*
 * Runs the links command on saved data or the last run. It lists the pages a page links to (--to)
 * or the pages that link to it (--from), and either prints them or saves one list as HTML, CSV or
 * text. parse checks the options and prints the usage on any error, and WorkData loads the data
 * named by the first argument. linkTo and linkFrom then build the lists, and save asks before
 * replacing an existing file.
 */
#include "cli/links_command.h"

#include <filesystem>
#include <optional>
#include <string_view>

#include "cli/cli.h"
#include "cli/work_data.h"
#include "url/url_encoding.h"
#include "views/link_list_export.h"
#include "views/link_relations.h"
#include "views/source_text.h"

namespace corvane::cli {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: corvane-cli [--yes|--no] links NAME|--last ADDRESS --to|--from [--list outer|resources|inpage]\n"
    "                   [--html|--csv|--text FILE]\n";

// Returns kExitUsage so that callers can return its result directly.
int usage(std::ostream& err, std::string_view why = {}) {
    if (!why.empty()) err << "corvane-cli: " << why << "\n";
    err << kUsage;
    return kExitUsage;
}

// to stays empty until --to or --from is seen; file is set only together with format.
struct Options {
    std::string address;
    std::optional<bool> to;  // false: --from
    std::optional<LinkToList> list;
    std::optional<LinkListFormat> format;
    fs::path file;
};

std::optional<LinkToList> listNamed(std::string_view name) {
    if (name == "outer") return LinkToList::Outer;
    if (name == "resources") return LinkToList::Resources;
    if (name == "inpage") return LinkToList::InPage;
    return std::nullopt;
}

std::optional<LinkListFormat> formatOption(std::string_view option) {
    if (option == "--html") return LinkListFormat::Html;
    if (option == "--csv") return LinkListFormat::Csv;
    if (option == "--text") return LinkListFormat::Text;
    return std::nullopt;
}

// nullopt after printing the usage.
std::optional<Options> parse(const std::vector<std::string>& args, std::ostream& err) {
    // Prints the usage, with the reason when there is one, and gives an empty result.
    const auto fail = [&](std::string_view why = {}) {
        usage(err, why);
        return std::optional<Options>();
    };
    // Needs NAME, ADDRESS and at least one option, and ADDRESS may not begin with "--". args[0] is
    // read later by linksCommand.
    if (args.size() < 3 || args[1].starts_with("--")) return fail();
    Options o;
    o.address = args[1];
    for (std::size_t i = 2; i < args.size(); ++i) {
        const std::string& a = args[i];
        // --list and the format options take the following argument as their value.
        const bool hasValue = i + 1 < args.size();
        if (a == "--to" || a == "--from") {
            // A second --to or --from fails, even when it repeats the first.
            if (o.to) return fail("one of --to and --from");
            o.to = a == "--to";
        } else if (a == "--list") {
            if (o.list || !hasValue) return fail();
            o.list = listNamed(args[++i]);
            if (!o.list) return fail("--list takes outer, resources or inpage");
        } else if (const auto format = formatOption(a)) {
            if (o.format || !hasValue) return fail();
            o.format = format;
            o.file = args[++i];
        } else {
            return fail();
        }
    }
    if (!o.to) return fail("--to or --from is needed");
    // --from has a single list, so --list is refused there. A saved --to list must name its list,
    // so "--to --csv out.csv" alone fails.
    if (!*o.to && o.list) return fail("--list goes with --to only");
    if (*o.to && o.format && !o.list) return fail("saving a link-to list needs --list");
    return o;
}

std::vector<std::string> displayed(const std::vector<std::string>& addresses) {
    std::vector<std::string> out;
    out.reserve(addresses.size());
    for (const auto& a : addresses) out.push_back(displayAddress(a));
    return out;
}

const std::vector<std::string>& listOf(const LinkToLists& lists, LinkToList which) {
    switch (which) {
        case LinkToList::InPage: return lists.inPage;
        case LinkToList::Resources: return lists.resources;
        case LinkToList::Outer: return lists.outer;
    }
    // Reached only for a value outside the three lists.
    return lists.outer;
}

int save(const Options& o, std::string_view title, const std::vector<std::string>& entries, Prompter& prompter,
         std::ostream& err) {
    // When the prompter does not allow replacing the file, nothing is written and the command
    // fails.
    if (!mayReplaceFile(o.file, prompter)) {
        err << "corvane-cli: not saved: " << o.file.string() << "\n";
        return kExitFailed;
    }
    writeLinkListExport(o.file, *o.format, title, entries);
    return kExitOk;
}

int linkTo(const Options& o, const SiteModel& model, Prompter& prompter, std::ostream& out, std::ostream& err) {
    // The page as the source window shows it: without "[default]" and fragment.
    const std::string page = encodeAddress(sourceAddress(o.address));
    const LinkToLists lists = findLinkTargets(model, page);
    // The address is not a page with outgoing links in this data.
    if (!lists.known) {
        err << "corvane-cli: not a linking page in this data: " << o.address << "\n";
        return kExitFailed;
    }
    const std::string caption = displayAddress(page);
    if (o.format) {
        const auto entries = displayed(listOf(lists, *o.list));
        // An empty chosen list saves nothing and fails, and the message uses that list's caption
        // with a count of 0.
        if (entries.empty()) {
            err << "corvane-cli: nothing to save: " << linkToPanelCaption(*o.list, 0) << "\n";
            return kExitFailed;
        }
        return save(o, linkToMenuExportTitle(*o.list, *o.format, caption), entries, prompter, err);
    }
    // The window's panels from top to bottom.
    for (const LinkToList which : {LinkToList::InPage, LinkToList::Outer, LinkToList::Resources}) {
        // With --list, only that panel is printed.
        if (o.list && *o.list != which) continue;
        const auto& list = listOf(lists, which);
        out << linkToPanelCaption(which, list.size()) << "\n";
        for (const auto& entry : linkToPanelEntries(displayed(list))) out << entry << "\n";
    }
    return kExitOk;
}

int linkFrom(const Options& o, SiteModel& model, Prompter& prompter, std::ostream& out, std::ostream& err) {
    // Prepares the link data; CopyFailed has its own message, and any other failure is reported as
    // missing link data.
    if (const auto failure = prepareLinkMapText(model, false, model.identity.currentDataFolder)) {
        err << "corvane-cli: "
            << (*failure == LinkLookupFailure::CopyFailed ? std::string(kLinkErrorText) : "no link data in this data")
            << "\n";
        return kExitFailed;
    }
    LinkFromOptions options;
    // cutFragment is set, so the looked-up address is matched without its fragment.
    options.cutFragment = true;
    const LinkFromResult result = findLinkingPages(model, o.address, options);
    LinkFromWindowView view = linkFromWindowView(result);
    if (!view.exportEnabled) {
        // The start page is known even though nothing links to it.
        if (result.failure == LinkLookupFailure::NotInTargets &&
            result.address != linkDataAddress(model.identity.startAddress, true))
            err << "corvane-cli: not a link target in this data: " << o.address << "\n";
        else
            err << "corvane-cli: " << kNoLinkingPageText << "\n";
        return kExitFailed;
    }
    // Sorted before both printing and saving, so both give the same order.
    sortLinkFromView(view);
    if (o.format) {
        const std::string caption = displayAddress(encodeAddress(sourceAddress(o.address)));
        return save(o, linkListExportTitle(LinkListTitle::LinkFrom, caption), view.entries, prompter, err);
    }
    for (const auto& entry : view.entries) out << entry << "\n";
    return kExitOk;
}

}  // namespace

int linksCommand(const std::vector<std::string>& args, AnswerRule rule, std::ostream& out, std::ostream& err) {
    const auto options = parse(args, err);
    if (!options) return kExitUsage;
    try {
        WorkData work(err, rule);
        // A failed load returns its exit code; for kExitUsage the usage text is printed too.
        if (const auto exit = work.load(args[0])) return *exit == kExitUsage ? usage(err) : *exit;
        // to is always set here, because parse fails without --to or --from.
        return *options->to ? linkTo(*options, work.model, work.prompter, out, err)
                            : linkFrom(*options, work.model, work.prompter, out, err);
    } catch (const std::exception& e) {
        err << "corvane-cli: " << e.what() << "\n";
        return kExitFailed;
    }
}

}  // namespace corvane::cli
