/*
 * Prints the properties of one page, folder or file-list item of the loaded crawl data as plain
 * text lines. propertiesCommand checks its three arguments and loads the data through WorkData. It
 * builds fetch settings from the settings and the CORVX.ini site values of the start address, and
 * wraps the opened client in NetworkServerQueries for the folder and item views. A page is looked
 * up straight in the model, while folders and items need a FolderListing built from the model
 * first. Each view that is found goes through print; each miss goes to err with kExitFailed.
 */
#include "cli/properties_command.h"

#include "cli/cli.h"
#include "cli/work_data.h"
#include "config/site_values.h"
#include "common/ini.h"
#include "crawl/http_fetch.h"
#include "url/url_parts.h"
#include "views/folder_listing.h"
#include "views/properties_view.h"

namespace corvane::cli {
namespace {

constexpr const char* kUsage =
    "usage: corvane-cli [--yes|--no] properties NAME|--last --item ADDRESS|--folder PATH|--page ADDRESS\n";

// Returns kExitUsage after printing, so every bad-argument path can end with a single return of
// this call.
int usage(std::ostream& err) {
    err << kUsage;
    return kExitUsage;
}

// A label's text on one line: the dialog breaks some with CR LF.
std::string oneLine(std::string text) {
    std::string out;
    for (char c : text) {
        // CR is dropped and LF or tab become a space, so "a\r\nb" prints as "a b".
        if (c == '\r') continue;
        out += c == '\n' || c == '\t' ? ' ' : c;
    }
    return out;
}

void print(const PropertiesView& view, std::ostream& out) {
    // Caption and labels 1 and 2 each get a line, then labels 3 to 10 are joined in pairs (3+4,
    // 5+6, 7+8, 9+10) with no separator, giving four more lines.
    out << oneLine(view.caption) << "\n" << oneLine(view.label(1)) << "\n" << oneLine(view.label(2)) << "\n";
    for (int row = 3; row <= 9; row += 2) out << oneLine(view.label(row)) << oneLine(view.label(row + 1)) << "\n";
}

// The file-list item of an address: a file, or a sub-folder as its parent
// folder lists it.
std::optional<FileListItem> listItem(const FolderListing& listing, const std::string& address) {
    // A file is found directly; otherwise the address is treated as a folder and looked up as its
    // parent lists it.
    if (const auto at = listing.locate(address)) return listing.item(at->folderIndex, at->item);
    const auto folder = listing.folderIndexOf(address);
    if (!folder) return std::nullopt;
    const auto node = listing.nodeOfFolder(*folder);
    if (!node) return std::nullopt;
    const auto parent = listing.nodes()[*node].parent;
    // A folder whose node has no parent has no entry in any parent listing, so there is nothing to
    // show.
    if (parent < 0) return std::nullopt;
    const std::size_t parentFolder = listing.nodes()[static_cast<std::size_t>(parent)].folderIndex;
    // Only Folder refs whose sub-item 5 equals the address match; the first such ref is returned.
    for (const FileItemRef& ref : listing.group(parentFolder)) {
        const FileListItem item = listing.item(ref);
        if (ref.kind == FileItemRef::Kind::Folder && item.subItem(5) == address) return item;
    }
    return std::nullopt;
}

}  // namespace

int propertiesCommand(const std::vector<std::string>& args, AnswerRule rule, std::ostream& out, std::ostream& err) {
    // Exactly NAME, KIND and TARGET, where KIND is one of the three options.
    if (args.size() != 3 || (args[1] != "--item" && args[1] != "--folder" && args[1] != "--page")) return usage(err);
    const std::string& kind = args[1];
    const std::string& target = args[2];
    try {
        WorkData work(err, rule);
        // load gives an exit code only on failure; a usage code also reprints the usage text.
        if (const auto exit = work.load(args[0])) return *exit == kExitUsage ? usage(err) : *exit;
        const SiteModel& model = work.model;
        const Settings settings = work.settings();
        const std::string& start = model.identity.startAddress;
        const FetchSettings fetch =
            makeFetchSettings(settings, readSiteValues(IniFile(work.session.folder / "CORVX.ini"), start), start, false);
        const auto client = openFetchClient(fetch);
        NetworkServerQueries network(*client);

        // A page needs no FolderListing, so this path returns before one is built.
        if (kind == "--page") {
            const PagePropertiesResult found = pageProperties(model, target);
            if (!found.view) {
                // The row is printed one higher than stored, so it counts from 1.
                if (found.externalLinkRow)
                    err << "corvane-cli: an external link only (row " << *found.externalLinkRow + 1 << ")\n";
                else
                    err << "corvane-cli: not in this data: " << oneLine(target) << "\n";
                return kExitFailed;
            }
            print(*found.view, out);
            return kExitOk;
        }
        FolderListing listing;
        listing.build(model);
        if (kind == "--folder") {
            const auto folder = listing.folderIndexOf(target);
            // A folder path with no tree node counts as missing, just like an unknown path.
            const auto node = folder ? listing.nodeOfFolder(*folder) : std::nullopt;
            if (!node) {
                err << "corvane-cli: no such folder in this data: " << oneLine(target) << "\n";
                return kExitFailed;
            }
            print(folderProperties(listing, *node, &network), out);
            return kExitOk;
        }
        const auto item = listItem(listing, target);
        if (!item) {
            err << "corvane-cli: no such file or folder in this data: " << oneLine(target) << "\n";
            return kExitFailed;
        }
        print(itemProperties(model, *item, folderOf(target), &network), out);
        return kExitOk;
    } catch (const std::exception& e) {
        err << "corvane-cli: " << e.what() << "\n";
        return kExitFailed;
    }
}

}  // namespace corvane::cli
