/*
 * Turns the records of the data files into rows of the model's lists. pageRow, resourceRow and
 * outerRow move each field across and pass the raw date field through dateColumns, which gives
 * both the text shown and the value kept for sorting.
 */
#include "sitedata/load_rows.h"

#include "common/datetime.h"
#include "sitedata/field_forms.h"
#include "sitedata/list_upgrades.h"

namespace corvane {

// For a Day field such as "*45000", substr(1) drops the mark, so the value is "45000" and the text
// is that day count formatted as a date-time. An Other field falls through to a date-time parse
// and keeps an empty value if the parse fails.
DateColumns dateColumns(std::string_view field) {
    const DateField d = parseDateField(field);
    switch (d.kind) {
    case DateField::Kind::Day:
        return {formatDateTime(fromDayCount(d.day)), std::string(field.substr(1))};
    case DateField::Kind::Digest:
    case DateField::Kind::Unknown:
        return {std::string(field), std::string(field)};
    case DateField::Kind::Empty:
        return {};
    case DateField::Kind::Other:
        break;
    }
    if (auto day = parseDateTimeText(field)) return {std::string(field), formatDayCount(*day)};
    return {std::string(field), {}};
}

PageEntry pageRow(PageRecord r) {
    PageEntry p;
    auto date = dateColumns(r.date);
    // The title falls back to the address, which must be read here before it is moved two lines
    // below.
    p.title = r.title.empty() ? r.address : std::move(r.title);
    p.row = std::move(r.row);
    p.address = std::move(r.address);
    p.date = std::move(date.text);
    p.size = std::move(r.size);
    p.type = std::move(r.contentType);
    p.dateValue = std::move(date.value);
    p.referrer = std::move(r.referrer);
    p.description = std::move(r.description);
    p.keywords = std::move(r.keywords);
    p.heading = std::move(r.heading);
    p.icon = r.icon;
    return p;
}

ResourceEntry resourceRow(ResourceRecord r) {
    ResourceEntry b;
    auto date = dateColumns(r.date);
    b.name = std::move(r.name);
    b.row = std::move(r.row);
    b.address = std::move(r.address);
    b.date = std::move(date.text);
    b.size = std::move(r.size);
    b.type = std::move(r.contentType);
    b.dateValue = std::move(date.value);
    b.referrer = std::move(r.referrer);
    b.icon = r.icon;
    return b;
}

ExternalLink outerRow(ExternalLinkRecord r) {
    // Status, date text and size read "(unchecked)" when empty. The date value is not replaced, so
    // an empty date shows "(unchecked)" but keeps an empty value.
    auto orUnchecked = [](std::string s) { return s.empty() ? std::string(kUnchecked) : s; };
    ExternalLink g;
    auto date = dateColumns(r.date);
    g.address = std::move(r.address);
    g.status = orUnchecked(std::move(r.status));
    g.date = orUnchecked(std::move(date.text));
    g.size = orUnchecked(std::move(r.size));
    g.dateValue = std::move(date.value);
    g.type = std::move(r.type);
    g.icon = r.icon;
    return g;
}

}  // namespace corvane
