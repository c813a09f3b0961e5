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

constexpr std::string TWebL::* kWebL[] = {
    &TWebL::title, &TWebL::row,      &TWebL::address,     &TWebL::date,
    &TWebL::size,  &TWebL::type,     &TWebL::dateValue,   &TWebL::referrer,
    &TWebL::description, &TWebL::keywords, &TWebL::heading};
constexpr std::string TBinL::* kBinL[] = {&TBinL::name, &TBinL::row,  &TBinL::address,
                                           &TBinL::date, &TBinL::size, &TBinL::type,
                                           &TBinL::dateValue, &TBinL::referrer};
constexpr std::string TGaibu::* kGaibu[] = {&TGaibu::address, &TGaibu::status,    &TGaibu::date,
                                             &TGaibu::detail,  &TGaibu::dateValue, &TGaibu::further};
constexpr std::string TErrorLog::* kErrorLog[] = {&TErrorLog::address, &TErrorLog::message,
                                                   &TErrorLog::extra};
constexpr std::string TRedir::* kRedir[] = {&TRedir::source, &TRedir::target};

}  // namespace

const std::string* TWebL::field(int n) const { return pick(const_cast<TWebL&>(*this), n, kWebL); }
std::string* TWebL::field(int n) { return pick(*this, n, kWebL); }
const std::string* TBinL::field(int n) const { return pick(const_cast<TBinL&>(*this), n, kBinL); }
std::string* TBinL::field(int n) { return pick(*this, n, kBinL); }
const std::string* TGaibu::field(int n) const { return pick(const_cast<TGaibu&>(*this), n, kGaibu); }
std::string* TGaibu::field(int n) { return pick(*this, n, kGaibu); }
const std::string* TErrorLog::field(int n) const {
    return pick(const_cast<TErrorLog&>(*this), n, kErrorLog);
}
std::string* TErrorLog::field(int n) { return pick(*this, n, kErrorLog); }
const std::string* TRedir::field(int n) const { return pick(const_cast<TRedir&>(*this), n, kRedir); }
std::string* TRedir::field(int n) { return pick(*this, n, kRedir); }

}  // namespace corvane
