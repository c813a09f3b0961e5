/*
 * Counts, for each link source page, its in-page, outer, mail and resource links, then turns the
 * rows into list texts, sort orders and CSV. countLinks walks the model's pair lines and mail
 * lines in numbered steps, reporting each step to the progress callback, which can stop the run
 * from step 4 on; it can also skip repeated identical lines within one source. The rows are then
 * read by linkCountCellText and linkCountValue, reordered by sortLinkCountRows, and written by
 * linkCountCsv or writeLinkCountCsv, which share csvLine, so the text and the file hold the same
 * cells.
 */
#include "views/link_counts.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <unordered_set>

#include "common/commatext.h"
#include "common/linefile.h"
#include "common/numbers.h"
#include "url/url_encoding.h"
#include "views/link_line_view.h"

namespace corvane {
namespace {

// Marks a pair line that did not parse or names a source outside the counted range; such lines
// count nowhere.
constexpr std::uint32_t kNoSource = UINT32_MAX;
// The progress callback is polled once per this many lines or rows, not on each one.
constexpr std::size_t kPollEvery = 4096;

struct ParsedPair {
    std::uint32_t source = kNoSource;
    linkline::Kind kind = linkline::Kind::Outer;
};

// A line is a source number followed by a tail giving the link's kind; a missing number, a number
// not below sourceCount or a tail that does not parse gives the default, kNoSource.
ParsedPair parsePairLine(std::string_view line, std::size_t sourceCount) {
    const auto lead = linkline::splitNumber(linkline::trim(line));
    if (!lead || lead->number >= sourceCount) return {};
    const auto tail = linkline::parsePairTail(lead->rest);
    if (!tail) return {};
    return {static_cast<std::uint32_t>(lead->number), tail->kind};
}

void add(LinkCounts& c, linkline::Kind kind) {
    switch (kind) {
        case linkline::Kind::InPage: ++c.inPage; break;
        case linkline::Kind::Outer: ++c.outer; break;
        case linkline::Kind::Resource: ++c.resources; break;
    }
}

}  // namespace

namespace {

std::string csvLine(const SiteModel& model, const LinkCountRow& row) {
    std::string line;
    for (int c = 0; c < kLinkCountColumns; ++c) {
        if (c > 0) line += ',';
        line += csvField(linkCountCellText(model, row, static_cast<LinkCountColumn>(c)));
    }
    return line;
}

}  // namespace

LinkCountRun countLinks(const SiteModel& model, bool ignoreDuplicates, const LinkCountProgress& progress) {
    LinkCountRun run;
    if (model.linkPairs.empty() || model.linkSources.empty()) return run;
    run.ran = true;
    const std::size_t sources = model.linkSources.size();
    // Sources beyond 32 bits could not be numbered by six to eight digits
    // anyway; their lines are left out rather than wrapped.
    const std::size_t countable = std::min<std::size_t>(sources, kNoSource);
    // Steps 1 to 3 never stop the run, since n < 4 makes step true whatever the callback returns;
    // without a callback no step stops it.
    auto step = [&](int n) { return !progress || progress(n) || n < 4; };

    // 1: read every pair line once.
    step(1);
    const std::size_t lineCount = model.linkPairs.size();
    std::vector<ParsedPair> parsed(lineCount);
    for (std::size_t i = 0; i < lineCount; ++i) parsed[i] = parsePairLine(model.linkPairs[i], countable);

    // 2: group the lines by source (a counting sort), so that duplicates
    // are looked for among the lines of one page only.
    step(2);
    // Counting sort example: lines with sources 1, 0, 1 give start [0, 1, 3] after the partial
    // sum, and order becomes [1, 0, 2]; start[s] to start[s + 1] then spans source s's lines in
    // their original order. Unparsed lines are left out of order.
    std::vector<std::size_t> start(countable + 1, 0);
    std::vector<std::size_t> order;
    if (ignoreDuplicates) {
        for (const auto& p : parsed)
            if (p.source != kNoSource) ++start[p.source + 1];
        std::partial_sum(start.begin(), start.end(), start.begin());
        order.resize(start.back());
        std::vector<std::size_t> next(start.begin(), start.end() - 1);
        for (std::size_t i = 0; i < lineCount; ++i)
            if (parsed[i].source != kNoSource) order[next[parsed[i].source]++] = i;
    }

    // 3: the mail lines, the same way (they are few).
    step(3);
    std::vector<LinkCounts> counts(countable);
    std::vector<std::string_view> mails;
    mails.reserve(model.mailLinks.size());
    for (const auto& m : model.mailLinks) mails.push_back(linkline::trim(m));

    // 4: links per source.
    if (!step(4)) {
        run.stopped = true;
        return run;
    }
    if (!ignoreDuplicates) {
        for (std::size_t i = 0; i < lineCount; ++i) {
            if (parsed[i].source != kNoSource) add(counts[parsed[i].source], parsed[i].kind);
            if ((i + 1) % kPollEvery == 0 && !step(4)) {
                run.stopped = true;
                return run;
            }
        }
    } else {
        // Two lines count as one only when their trimmed text is identical and they belong to the
        // same source, since seen is cleared for each source.
        std::unordered_set<std::string> seen;
        std::size_t done = 0;
        for (std::size_t s = 0; s < countable; ++s) {
            const std::size_t from = start[s], to = start[s + 1];
            if (from == to) continue;
            seen.clear();
            for (std::size_t k = from; k < to; ++k) {
                const std::size_t i = order[k];
                if (seen.insert(std::string(linkline::trim(model.linkPairs[i]))).second) add(counts[s], parsed[i].kind);
                if (++done % kPollEvery == 0 && !step(4)) {
                    run.stopped = true;
                    return run;
                }
            }
        }
    }

    // 5: mail addresses per source.
    if (!step(5)) {
        run.stopped = true;
        return run;
    }
    std::unordered_set<std::string_view> seenMail;
    // A mail line counts when it starts with a hex source number in range followed by "==="; with
    // ignoreDuplicates an identical trimmed line counts once.
    for (const auto mail : mails) {
        const std::size_t n = linkline::hexRun(mail);
        const auto number = linkline::hexValue(mail.substr(0, n));
        if (!number || *number >= countable || mail.substr(n, 3) != "===") continue;
        if (ignoreDuplicates && !seenMail.insert(mail).second) continue;
        ++counts[*number].mail;
    }

    // 6: one row per source, in the list's order.
    if (!step(6)) {
        run.stopped = true;
        return run;
    }
    run.rows.reserve(sources);
    // Every source gets a row, those beyond countable with zero counts; a stop here leaves the
    // rows built so far in run.rows.
    for (std::size_t s = 0; s < sources; ++s) {
        run.rows.push_back({s, s < countable ? counts[s] : LinkCounts{}});
        if ((s + 1) % kPollEvery == 0 && !step(6)) {
            run.stopped = true;
            return run;
        }
    }
    return run;
}

std::string linkCountStepText(int step) {
    // The Esc hint appears from step 4 on, as only those steps can stop the run.
    std::string text = "計算中...(" + std::to_string(step) + "/7)";
    if (step >= 4) text += "    Esc キーで中止";
    return text;
}

std::string linkCountDoneText() { return "計算中...(6/7) 完了"; }

std::string linkCountSelectionText(std::size_t index, std::size_t count) {
    // index counts from 0 and is shown from 1.
    return "[" + std::to_string(index + 1) + "/" + std::to_string(count) +
           "]  ダブルクリックでページソースとリンク先一覧を開きます";
}

LinkCountColumnInfo linkCountColumnInfo(LinkCountColumn column) {
    switch (column) {
        case LinkCountColumn::Address: return {"ファイル名", 570, false, LinkCountTone::Plain};
        case LinkCountColumn::InPage: return {"A", 54, true, LinkCountTone::Blue};
        case LinkCountColumn::Outer: return {"B", 54, true, LinkCountTone::Blue};
        case LinkCountColumn::Mail: return {"C", 54, true, LinkCountTone::Blue};
        case LinkCountColumn::Subtotal: return {"小計", 54, true, LinkCountTone::BlueBold};
        case LinkCountColumn::Resources: return {"D", 54, true, LinkCountTone::Red};
        case LinkCountColumn::Total: return {"合計", 54, true, LinkCountTone::Bold};
    }
    return {"", 0, false, LinkCountTone::Plain};
}

std::int64_t linkCountValue(const LinkCountRow& row, LinkCountColumn column) {
    switch (column) {
        case LinkCountColumn::Address: return 0;
        case LinkCountColumn::InPage: return row.counts.inPage;
        case LinkCountColumn::Outer: return row.counts.outer;
        case LinkCountColumn::Mail: return row.counts.mail;
        case LinkCountColumn::Subtotal: return row.counts.subtotal();
        case LinkCountColumn::Resources: return row.counts.resources;
        case LinkCountColumn::Total: return row.counts.total();
    }
    return 0;
}

std::string linkCountCellText(const SiteModel& model, const LinkCountRow& row, LinkCountColumn column) {
    if (column == LinkCountColumn::Address)
        return row.source < model.linkSources.size() ? displayAddress(model.linkSources[row.source]) : std::string();
    return groupThousands(linkCountValue(row, column));
}

void sortLinkCountRows(const SiteModel& model, std::vector<LinkCountRow>& rows, LinkCountColumn column,
                       bool ascending) {
    // Sorts positions, then rebuilds the rows. stable_sort keeps equal rows in their previous
    // order, and descending swaps the operands instead of negating, so ties stay stable both ways.
    // Addresses compare by display text, byte by byte.
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    if (column == LinkCountColumn::Address) {
        // Each row's text once, not once per comparison.
        std::vector<std::string> keys(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) keys[i] = linkCountCellText(model, rows[i], column);
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return ascending ? keys[a] < keys[b] : keys[b] < keys[a];
        });
    } else {
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            const auto x = linkCountValue(rows[a], column), y = linkCountValue(rows[b], column);
            return ascending ? x < y : y < x;
        });
    }
    std::vector<LinkCountRow> sorted;
    sorted.reserve(rows.size());
    for (std::size_t i : order) sorted.push_back(rows[i]);
    rows = std::move(sorted);
}

std::string linkCountCsv(const SiteModel& model, const std::vector<LinkCountRow>& rows) {
    std::string text(kLinkCountCsvHeader);
    text += "\r\n";
    for (const auto& row : rows) {
        text += csvLine(model, row);
        text += "\r\n";
    }
    return text;
}

void writeLinkCountCsv(const std::filesystem::path& file, const SiteModel& model,
                       const std::vector<LinkCountRow>& rows) {
    // Writes the same header and csvLine rows as linkCountCsv, one writeLine each, through
    // Cp932LineWriter instead of into a string.
    Cp932LineWriter out(file);
    out.writeLine(kLinkCountCsvHeader);
    for (const auto& row : rows) out.writeLine(csvLine(model, row));
    out.close();
}

}  // namespace corvane
