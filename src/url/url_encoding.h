#pragma once
#include <string>
#include <string_view>

// The two text forms of an address.
namespace corvane {

// The form used in requests, lists and data files. Web addresses only (other
// texts come back unchanged): non-ASCII host labels become "xn--" labels;
// every byte beyond ASCII and every control byte becomes "%XX" (upper-case
// hexadecimal); "+" and blanks become "%20". Encoding twice changes nothing.
std::string encodeAddress(std::string_view address);

// The form shown to the user: when the first "%" starts an escape, escapes
// are decoded ("+" as a blank) and the bytes are read in their detected
// Japanese encoding; "xn--" host labels are decoded. Escapes of control
// characters stay as they are.
std::string displayAddress(std::string_view address);

}  // namespace corvane
