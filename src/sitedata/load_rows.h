#pragma once
#include <string>
#include <string_view>

#include "sitedata/external_link_record.h"
#include "sitedata/page_record.h"
#include "sitedata/resource_record.h"
#include "sitedata/site_records.h"

// The rows of the lists made from the records of the data files.
namespace corvane {

// A date field as the lists show and keep it. "*" and a day count gives
// the date-time text and the bare day count; "$" digests and "??" keep the
// field in both, so that saving writes them back unchanged; an empty field
// stays empty; a plain date-time text (external links, old lists) gives
// its day count; any other text is shown as it is and has no value.
struct DateColumns {
    std::string text;
    std::string value;
};
DateColumns dateColumns(std::string_view field);

PageEntry pageRow(PageRecord record);
ResourceEntry resourceRow(ResourceRecord record);
// Line 5 of the record ("further") is field 6; field 5, the date value,
// comes from the date line. Empty results read as "(unchecked)".
ExternalLink outerRow(ExternalLinkRecord record);

}  // namespace corvane
