/*
 * Turns the model's lists back into data-file bytes. Each item is converted to its record, each
 * record gives its lines, and each line is ended by CR LF. The whole UTF-8 text is converted to
 * code page 932 once at the end. The four list functions differ only in the list they read and the
 * conversion they apply.
 */
#include "sitedata/saved_data_records.h"

#include "common/encoding.h"
#include "sitedata/field_forms.h"

namespace corvane {
namespace {

void appendLines(std::string& utf8, const std::vector<std::string>& lines) {
    for (const auto& line : lines) {
        utf8 += singleLine(line);
        utf8 += "\r\n";
    }
}

template <typename List, typename Convert>
std::string recordBytes(const List& list, Convert convert) {
    std::string utf8;
    // A list with no items gives an empty string.
    for (const auto& item : list) appendLines(utf8, convert(item).toLines());
    return utf8ToCp932(utf8);
}

}  // namespace

std::string savedDateField(const std::string& dateValue, const std::string& dateText) {
    if (dateValue.empty()) return dateText;
    // Example: "45123" becomes "*45123". A value equal to kUnknownField, or one already starting
    // with "$" or "*", is kept as it is. An empty value falls back to the shown date text.
    if (dateValue == kUnknownField || dateValue.front() == '$' || dateValue.front() == '*') return dateValue;
    return "*" + dateValue;
}

PageRecord pageRecordOf(const PageEntry& p) {
    PageRecord r;
    r.title = p.title;
    r.row = p.row;
    r.referrer = p.referrer;
    r.address = p.address;
    // The page's stored day count goes through savedDateField, so the record carries it in the
    // marked form rather than the display text.
    r.date = savedDateField(p.dateValue, p.date);
    r.size = p.size;
    r.contentType = p.type;
    r.icon = p.icon;
    r.description = p.description;
    r.keywords = p.keywords;
    r.heading = p.heading;
    return r;
}

ResourceRecord resourceRecordOf(const ResourceEntry& b) {
    ResourceRecord r;
    r.name = b.name;
    r.row = b.row;
    r.address = b.address;
    r.date = savedDateField(b.dateValue, b.date);
    r.size = b.size;
    r.referrer = b.referrer;
    r.contentType = b.type;
    r.icon = b.icon;
    return r;
}

ExternalLinkRecord outerRecordOf(const ExternalLink& g) {
    ExternalLinkRecord r;
    r.address = g.address;
    r.status = g.status;
    r.date = savedDateField(g.dateValue, g.date);
    r.size = g.size;
    r.type = g.type;
    r.icon = g.icon;
    return r;
}

// The record's fields are filled in this order: address, message, referrer.
ErrorRecord errorRecordOf(const CrawlError& e) { return ErrorRecord{e.address, e.message, e.referrer}; }

std::string pageListBytes(const SiteModel& model) { return recordBytes(model.pages(), pageRecordOf); }
std::string resourceListBytes(const SiteModel& model) { return recordBytes(model.resources(), resourceRecordOf); }
std::string outerListBytes(const SiteModel& model) { return recordBytes(model.externalLinks, outerRecordOf); }
std::string errorListBytes(const SiteModel& model) { return recordBytes(model.errors, errorRecordOf); }

// Uses the same line framing and code page conversion for plain text lines, with no record
// conversion.
std::string lineFileBytes(const std::vector<std::string>& lines) {
    std::string utf8;
    appendLines(utf8, lines);
    return utf8ToCp932(utf8);
}

}  // namespace corvane
