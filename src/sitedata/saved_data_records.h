#pragma once
#include <string>
#include <vector>

#include "sitedata/error_record.h"
#include "sitedata/external_link_record.h"
#include "sitedata/page_record.h"
#include "sitedata/resource_record.h"
#include "sitedata/site_model.h"

// The lists of the model written back in the record forms of the data
// files, for the partial saves.
namespace corvane {

// "*" + the day count, unless it is "??" or a "$" digest, which stay as
// they are; without a day count, the date text as shown.
std::string savedDateField(const std::string& dateValue, const std::string& dateText);

PageRecord pageRecordOf(const PageEntry& page);
ResourceRecord resourceRecordOf(const ResourceEntry& resource);
ExternalLinkRecord outerRecordOf(const ExternalLink& link);
ErrorRecord errorRecordOf(const CrawlError& error);

// Whole files as code page 932 bytes, every line ended by CR LF.
std::string pageListBytes(const SiteModel& model);
std::string resourceListBytes(const SiteModel& model);
std::string outerListBytes(const SiteModel& model);
std::string errorListBytes(const SiteModel& model);
std::string lineFileBytes(const std::vector<std::string>& lines);

}  // namespace corvane
