#include "sitedata/site_records.h"

namespace corvane {
namespace {

// One table per record type keeps the numbering in one place for both
// the reading and the writing accessor.
template <typename R, std::size_t N>
std::string* pick(R& r, int n, std::string R::* const (&fields)[N]) {
    if (n < 1 || n > static_cast<int>(N)) return nullptr;
    return &(r.*fields[n - 1]);
}

constexpr std::string PageEntry::* kWebL[] = {
    &PageEntry::title, &PageEntry::row,      &PageEntry::address,     &PageEntry::date,
    &PageEntry::size,  &PageEntry::type,     &PageEntry::dateValue,   &PageEntry::referrer,
    &PageEntry::description, &PageEntry::keywords, &PageEntry::heading};
constexpr std::string ResourceEntry::* kBinL[] = {&ResourceEntry::name, &ResourceEntry::row,  &ResourceEntry::address,
                                           &ResourceEntry::date, &ResourceEntry::size, &ResourceEntry::type,
                                           &ResourceEntry::dateValue, &ResourceEntry::referrer};
constexpr std::string ExternalLink::* kGaibu[] = {&ExternalLink::address, &ExternalLink::status,    &ExternalLink::date,
                                             &ExternalLink::size,  &ExternalLink::dateValue, &ExternalLink::type};
constexpr std::string CrawlError::* kErrorLog[] = {&CrawlError::address, &CrawlError::message,
                                                   &CrawlError::extra};
constexpr std::string Redirect::* kRedir[] = {&Redirect::source, &Redirect::target};

}  // namespace

const std::string* PageEntry::field(int n) const { return pick(const_cast<PageEntry&>(*this), n, kWebL); }
std::string* PageEntry::field(int n) { return pick(*this, n, kWebL); }
const std::string* ResourceEntry::field(int n) const { return pick(const_cast<ResourceEntry&>(*this), n, kBinL); }
std::string* ResourceEntry::field(int n) { return pick(*this, n, kBinL); }
const std::string* ExternalLink::field(int n) const { return pick(const_cast<ExternalLink&>(*this), n, kGaibu); }
std::string* ExternalLink::field(int n) { return pick(*this, n, kGaibu); }
const std::string* CrawlError::field(int n) const {
    return pick(const_cast<CrawlError&>(*this), n, kErrorLog);
}
std::string* CrawlError::field(int n) { return pick(*this, n, kErrorLog); }
const std::string* Redirect::field(int n) const { return pick(const_cast<Redirect&>(*this), n, kRedir); }
std::string* Redirect::field(int n) { return pick(*this, n, kRedir); }

}  // namespace corvane
