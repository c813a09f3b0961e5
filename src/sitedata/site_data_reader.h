#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "sitedata/error_record.h"
#include "sitedata/external_link_record.h"
#include "sitedata/page_record.h"
#include "sitedata/redirect_record.h"
#include "sitedata/resource_record.h"

// Reading the record files of a site data folder. Each reader takes the
// whole records only: a record cut short by a killed run is left out.
// Every reader throws corvane::Error when the file cannot be read or holds
// more records than its size allows (checkRecordCount).
namespace corvane {

// Throws corvane::Error on a malformed record (a bad Base64 field).
std::vector<PageRecord> readPageRecords(const std::filesystem::path& path);
// A record whose icon index is not a number is skipped.
std::vector<ResourceRecord> readResourceRecords(const std::filesystem::path& path);
std::vector<ExternalLinkRecord> readExternalLinkRecords(const std::filesystem::path& path);
std::vector<RedirectRecord> readRedirectRecords(const std::filesystem::path& path);
std::vector<ErrorRecord> readErrorRecords(const std::filesystem::path& path);
// MA.cvx decoded; a line that is not Base64 is skipped.
std::vector<std::string> readMailLinkTexts(const std::filesystem::path& path);

}  // namespace corvane
