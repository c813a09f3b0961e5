/*
 * Gives each record type numbered access to its string fields, starting at 1, through one table of
 * member pointers per type. The const and the mutable field accessors both go through pick, so a
 * number always names the same member for reading and for writing. A number outside a table gives
 * null, and the integer members, such as icon and outside, have no number.
 */
#include "sitedata/site_records.h"

namespace corvane {
namespace {

// One table per record type keeps the numbering in one place for both
// the reading and the writing accessor.
template <typename R, std::size_t N>
std::string* pick(R& r, int n, std::string R::* const (&fields)[N]) {
    // For PageEntry, 1 is title and 11 is heading; 0 or 12 gives null.
    if (n < 1 || n > static_cast<int>(N)) return nullptr;
    return &(r.*fields[n - 1]);
}

// The order of each table is its numbering, so reordering an entry changes the number every caller
// uses for that field.
constexpr std::string PageEntry::* kPageFields[] = {
    &PageEntry::title, &PageEntry::row,      &PageEntry::address,     &PageEntry::date,
    &PageEntry::size,  &PageEntry::type,     &PageEntry::dateValue,   &PageEntry::referrer,
    &PageEntry::description, &PageEntry::keywords, &PageEntry::heading};
constexpr std::string ResourceEntry::* kResourceFields[] = {&ResourceEntry::name, &ResourceEntry::row,  &ResourceEntry::address,
                                           &ResourceEntry::date, &ResourceEntry::size, &ResourceEntry::type,
                                           &ResourceEntry::dateValue, &ResourceEntry::referrer};
constexpr std::string ExternalLink::* kExternalLinkFields[] = {&ExternalLink::address, &ExternalLink::status,    &ExternalLink::date,
                                             &ExternalLink::size,  &ExternalLink::dateValue, &ExternalLink::type};
constexpr std::string CrawlError::* kCrawlErrorFields[] = {&CrawlError::address, &CrawlError::message,
                                                   &CrawlError::referrer};
constexpr std::string Redirect::* kRedirectFields[] = {&Redirect::source, &Redirect::target};

}  // namespace

// The const_cast only lets the const accessor share pick; the pointer it returns is const, and
// nothing is written through it.
const std::string* PageEntry::field(int n) const { return pick(const_cast<PageEntry&>(*this), n, kPageFields); }
std::string* PageEntry::field(int n) { return pick(*this, n, kPageFields); }
const std::string* ResourceEntry::field(int n) const { return pick(const_cast<ResourceEntry&>(*this), n, kResourceFields); }
std::string* ResourceEntry::field(int n) { return pick(*this, n, kResourceFields); }
const std::string* ExternalLink::field(int n) const { return pick(const_cast<ExternalLink&>(*this), n, kExternalLinkFields); }
std::string* ExternalLink::field(int n) { return pick(*this, n, kExternalLinkFields); }
const std::string* CrawlError::field(int n) const {
    return pick(const_cast<CrawlError&>(*this), n, kCrawlErrorFields);
}
std::string* CrawlError::field(int n) { return pick(*this, n, kCrawlErrorFields); }
const std::string* Redirect::field(int n) const { return pick(const_cast<Redirect&>(*this), n, kRedirectFields); }
std::string* Redirect::field(int n) { return pick(*this, n, kRedirectFields); }

}  // namespace corvane
