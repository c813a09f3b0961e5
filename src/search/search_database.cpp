/*
 * Finds the records in search database text and keeps their positions. walkSearchRecords steps
 * from one "@@@begin" line to the next with lineBeginning, reads the address, title and
 * information lines with lineAt, and hands each page text with its offset to a callback.
 * SearchDatabase::fromText owns the text and stores each record's fields as offsets. record
 * rebuilds those offsets into views, and recordFrom binary-searches them, which relies on the
 * forward walk meeting records in ascending text order.
 */
#include "search/search_database.h"

#include <algorithm>
#include <cstring>

namespace corvane {
namespace {

struct Line {
    std::string_view content;
    std::size_t next;
};

// The line at `p`; nullopt when no line end follows it.
std::optional<Line> lineAt(std::string_view text, std::size_t p) {
    const void* lf = std::memchr(text.data() + p, '\n', text.size() - p);
    if (!lf) return std::nullopt;
    const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(lf) - text.data());
    // Example: "ab\r\ncd" at 0 finds the LF at 3, so the content is "ab" and next is 4.
    const std::size_t stop = end > p && text[end - 1] == '\r' ? end - 1 : end;
    return Line{text.substr(p, stop - p), end + 1};
}

// The first line at or after the line start `p` that begins with `prefix`.
std::size_t lineBeginning(std::string_view text, std::size_t p, std::string_view prefix) {
    // p has to be a line start, since only the line at p is matched without a preceding LF.
    if (text.substr(p).starts_with(prefix)) return p;
    const std::string needle = "\n" + std::string(prefix);
    const void* found = ::memmem(text.data() + p, text.size() - p, needle.data(), needle.size());
    // The match points at the LF, so one is added to land on the line's start.
    return found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data()) + 1 : std::string_view::npos;
}

}  // namespace

SearchRecordWalk walkSearchRecords(std::string_view text, bool atEnd, const SearchRecordVisit& visit) {
    SearchRecordWalk walk;
    std::size_t p = 0;
    while (p < text.size()) {
        const std::size_t begin = lineBeginning(text, p, "@@@begin");
        if (begin == std::string_view::npos) {
            // Lines after the last record count as consumed too, so a later call does not scan
            // them again.
            walk.consumed = text.size();
            return walk;
        }
        // consumed stops at "@@@begin", so an unfinished record is read again in full once more
        // text follows.
        walk.consumed = begin;
        const auto head = lineAt(text, begin);
        const auto address = head ? lineAt(text, head->next) : std::nullopt;
        const auto title = address ? lineAt(text, address->next) : std::nullopt;
        const auto information = title ? lineAt(text, title->next) : std::nullopt;
        if (!information) {
            walk.malformed = atEnd;
            return walk;
        }
        const std::size_t textBegin = information->next;
        const std::size_t end = lineBeginning(text, textBegin, "@@@");
        if (end == std::string_view::npos) {
            walk.malformed = atEnd;
            return walk;
        }
        const auto endLine = lineAt(text, end);
        const std::string_view endText = endLine ? endLine->content : text.substr(end);
        // A "@@@" line other than "@@@end" is malformed even without atEnd, because more text
        // cannot repair it.
        if (!endText.starts_with("@@@end")) {
            walk.malformed = true;
            return walk;
        }
        std::size_t textEnd = end;
        // Drops the line end before the "@@@" line. Example: an empty text is written as one empty
        // line, "\r\n@@@end"; end is textBegin + 2, and stepping back over the LF and the CR
        // leaves length 0.
        if (textEnd > textBegin) {
            --textEnd;
            if (textEnd > textBegin && text[textEnd - 1] == '\r') --textEnd;
        }
        visit(SearchRecordView{address->content, title->content, information->content,
                               text.substr(textBegin, textEnd - textBegin)},
              textBegin);
        p = endLine ? endLine->next : text.size();
        walk.consumed = p;
    }
    return walk;
}

SearchDatabase SearchDatabase::fromText(std::string text) {
    SearchDatabase db;
    db.text_ = std::move(text);
    const std::string_view all = db.text_;
    // Offsets rather than views, so the spans stay right after db's string is moved out.
    const auto offset = [&](std::string_view part) { return static_cast<std::size_t>(part.data() - all.data()); };
    const SearchRecordWalk walk = walkSearchRecords(all, true, [&](const SearchRecordView& r, std::size_t textAt) {
        db.records_.push_back({offset(r.address), r.address.size(), offset(r.title), r.title.size(),
                               offset(r.information), r.information.size(), textAt, r.text.size()});
    });
    db.malformed_ = walk.malformed;
    return db;
}

SearchRecordView SearchDatabase::record(std::size_t i) const {
    const Span& s = records_.at(i);
    const std::string_view all = text_;
    return {all.substr(s.address, s.addressLength), all.substr(s.title, s.titleLength),
            all.substr(s.information, s.informationLength), all.substr(s.text, s.textLength)};
}

std::size_t SearchDatabase::recordFrom(std::size_t at, std::size_t length, bool& holds) const {
    // The last record whose text begins at or before `at`.
    auto after = std::upper_bound(records_.begin(), records_.end(), at,
                                  [](std::size_t value, const Span& s) { return value < s.text; });
    if (after != records_.begin()) {
        const Span& s = *(after - 1);
        // Example: a record text at 100 of length 50 holds the range at 120 of length 10. It does
        // not hold 145 of length 10, which yields the next record's index instead. A range before
        // any record yields 0.
        if (at + length <= s.text + s.textLength) {
            holds = true;
            return static_cast<std::size_t>(after - 1 - records_.begin());
        }
    }
    holds = false;
    return static_cast<std::size_t>(after - records_.begin());
}

}  // namespace corvane
