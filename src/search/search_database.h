#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The search database as text in memory (UTF-8, with the file's line
// ends) and the positions of its records.
namespace corvane {

struct SearchRecordView {
    std::string_view address;
    std::string_view title;
    std::string_view information;
    std::string_view text;  // the page text: its lines joined by their CR LF
};

// Where a walk over database text stopped.
struct SearchRecordWalk {
    std::size_t consumed = 0;  // after the last whole record, or at the start of an unfinished one
    bool malformed = false;    // a record that cannot end; the walk stopped there
};

using SearchRecordVisit = std::function<void(const SearchRecordView& record, std::size_t textOffset)>;

// Visits each record of `text` (whole lines only) with the offset of its
// page text, skipping the lines before each "@@@begin". A record ends at
// its first line that begins with "@@@", which has to be "@@@end". With
// `atEnd` a record that the text cuts off is malformed; without, the walk
// stops before it, for the text that follows.
SearchRecordWalk walkSearchRecords(std::string_view text, bool atEnd, const SearchRecordVisit& visit);

class SearchDatabase {
public:
    SearchDatabase() = default;
    static SearchDatabase fromText(std::string text);

    const std::string& text() const { return text_; }
    bool empty() const { return text_.empty(); }
    std::size_t size() const { return records_.size(); }
    SearchRecordView record(std::size_t i) const;
    // The records before a malformed one are kept.
    bool malformed() const { return malformed_; }
    // The record whose page text holds bytes [at, at + length) of text();
    // else the first record whose page text begins after `at`, or size().
    std::size_t recordFrom(std::size_t at, std::size_t length, bool& holds) const;
    std::size_t textBegin(std::size_t i) const { return records_[i].text; }
    std::size_t textEnd(std::size_t i) const { return records_[i].text + records_[i].textLength; }

private:
    struct Span {
        std::size_t address, addressLength, title, titleLength, information, informationLength, text, textLength;
    };
    std::string text_;
    std::vector<Span> records_;
    bool malformed_ = false;
};

}  // namespace corvane
