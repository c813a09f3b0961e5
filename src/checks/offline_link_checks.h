#pragma once
#include <string_view>

#include "checks/link_check_outcome.h"

// The checks that need no network: schemes that cannot be tested, and
// local files.
namespace corvane {

// "NEWS", "GOPHER", "MAIL" ... for a link whose scheme cannot be tested.
LinkCheckOutcome fixedStatusOutcome(std::string_view address);

// An absolute path or a "file:" address naming an existing file; anything
// else ("javascript:", relative text) is "Not Found".
LinkCheckOutcome localFileOutcome(std::string_view address);

}  // namespace corvane
