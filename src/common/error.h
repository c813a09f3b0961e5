#pragma once
#include <stdexcept>
#include <string>

namespace corvane {

// An engine failure whose message (UTF-8) is meant for the user as it stands.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace corvane
