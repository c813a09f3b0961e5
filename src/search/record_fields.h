#pragma once
#include <string>
#include <string_view>

#include "sitedata/site_records.h"

// The short fields of a search record, made from a page row.
namespace corvane {

// Empty below 1,024 bytes and for a size that is no number; else the KB
// or MB value, rounded to four and then two decimals, in its shortest form:
// " - 1.5KB - ", " -2MB- ".
std::string searchSizeText(std::string_view size);

// The row's date text; a "*" day count as the local date-time text; empty
// for a digest ("$...") and for a day count that does not read.
std::string searchDateText(std::string_view date);

// " <Font color="slateblue">" + size text + " " + date text + "</FONT>".
std::string searchInformationLine(const PageEntry& page);

// The address a record names: "[default]" and what follows removed.
std::string searchRecordAddress(std::string_view address);

}  // namespace corvane
