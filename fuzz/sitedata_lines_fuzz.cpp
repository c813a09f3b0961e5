// libFuzzer target for the line files of a data folder. The first byte
// picks the kind (Links3, Links4, MA, Folders/Fdrs/Nodes, Chkd with the
// queue files, date fields); the rest is the file as stored.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common/encoding.h"
#include "common/error.h"
#include "sitedata/checked_lines.h"
#include "sitedata/data_files.h"
#include "sitedata/field_forms.h"
#include "sitedata/folder_lines.h"
#include "sitedata/link_lines.h"
#include "sitedata/list_upgrades.h"
#include "sitedata/load_rows.h"
#include "sitedata/record_file.h"
#include "sitedata/site_data_reader.h"
#include "scratch_file.h"
#include "fuzz_check.h"

using namespace corvane;

namespace {

// The lines a load takes from a file of `name`, or nothing when the count
// check refuses the file.
bool loadLines(std::string_view name, std::string_view bytes, std::vector<std::string>& lines) {
    // The count check uses the record shape registered for `name`. A refused file returns false
    // and leaves `lines` untouched, so the caller skips it.
    try {
        checkRecordCount(bytes, datafile::recordShape(name));
    } catch (const Error&) {
        return false;
    }
    lines = splitWholeLines(bytes);
    return true;
}

void linkPairs(std::string_view bytes) {
    std::vector<std::string> lines;
    if (!loadLines(datafile::kLinks3, bytes, lines)) return;
    for (const auto& line : lines) {
        (void)isInlineLinkPairLine(line);
        // Every pair that parses must format back to a line that parses to an equal pair.
        // isInlineLinkPairLine is only run on the input and its result is not checked.
        if (auto p = parseLinkPairLine(line)) check(parseLinkPairLine(p->format()) == p);
    }
}

void linkMap(std::string_view bytes) {
    std::vector<std::string> lines;
    if (!loadLines(datafile::kLinks4, bytes, lines)) return;
    // The same round trip for link-map lines: parse, format, parse again, compare.
    for (const auto& line : lines)
        if (auto m = parseLinkMapLine(line)) check(parseLinkMapLine(m->format()) == m);
}

void mailLinks(std::string_view bytes) {
    std::vector<std::string> texts;
    try {
        // The mail reader takes a path, so the bytes go through the scratch file; a reader error
        // ends this input with nothing checked.
        texts = readMailLinkTexts(fuzz::scratchFile(datafile::kMail, bytes));
    } catch (const Error&) {
        return;
    }
    for (const auto& text : texts) {
        auto link = parseMailLinkText(text);
        if (!link) continue;
        // The text round trip is always checked. The encoded-line round trip is checked only when
        // the text comes back unchanged from code page 932.
        check(parseMailLinkText(link->text()) == link);
        // Bytes that are no code page 932 character cannot be written back.
        if (cp932ToUtf8(utf8ToCp932(link->text())) == link->text())
            check(parseMailLinkText(decodeMailLine(link->encodedLine())) == link);
    }
}

void folders(std::string_view bytes) {
    std::vector<std::string> lines;
    if (!loadLines(datafile::kFolders, bytes, lines)) return;
    for (const auto& line : lines) {
        if (auto info = parseFolderInfo(line)) check(parseFolderInfo(info->format()) == info);
        if (auto log = parseFolderLogLine(line)) {
            // A log line is compared by its index and entry fields, not as a whole value.
            auto again = parseFolderLogLine(folderLogLine(log->index, log->entry));
            check(again && again->index == log->index && again->entry == log->entry);
        }
        if (auto nodes = parseNodesLine(line)) check(parseNodesLine(nodesLine(*nodes)) == nodes);
    }
    const auto settled = settleFolderLog(lines);
    // Settled keys must rise strictly: keys 1, 3, 7 pass, while 3, 3 fails because it holds a
    // duplicate.
    for (std::size_t i = 1; i < settled.size(); ++i) check(settled[i - 1].first < settled[i].first);
}

void checkedAndQueue(std::string_view bytes) {
    std::vector<std::string> lines;
    if (!loadLines(datafile::kChecked, bytes, lines)) return;
    // Replaying may drop lines but never adds any.
    check(replayCheckedLines(lines).size() <= lines.size());
    // The first half as the requests, the rest as the dequeued lines.
    const std::vector<std::string> requested(lines.begin(), lines.begin() + lines.size() / 2);
    const std::vector<std::string> dequeued(lines.begin() + lines.size() / 2, lines.end());
    const auto left = remainingQueue(requested, dequeued);
    check(left.size() <= requested.size());
    // Together these bound the result: with 2 requested and 3 dequeued, left must hold between 0
    // and 2 entries.
    check(left.size() + dequeued.size() >= requested.size());
}

void dates(std::string_view bytes) {
    for (const auto& line : splitWholeLines(bytes)) {
        // Parsing the same line twice must give the same result. The two parses after it are run
        // only on the input, with no check.
        if (auto day = parseDateTimeText(line)) check(parseDateTimeText(line) == day);
        (void)parseDateField(line);
        (void)dateColumns(line);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte is the selector, so an empty input is skipped; a one-byte input runs the
    // chosen kind on empty bytes.
    if (size == 0) return 0;
    std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    // Every byte value selects a kind: 0 and 6 go to link pairs, and 5 and 11 fall to dates.
    switch (data[0] % 6) {
        case 0: linkPairs(bytes); break;
        case 1: linkMap(bytes); break;
        case 2: mailLinks(bytes); break;
        case 3: folders(bytes); break;
        case 4: checkedAndQueue(bytes); break;
        default: dates(bytes); break;
    }
    return 0;
}
