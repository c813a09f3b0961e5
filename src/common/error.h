#pragma once
#include <stdexcept>
#include <string>

namespace corvane {

// An engine failure whose message (UTF-8) is meant for the user as it stands.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file could not be written: what depends on it cannot go on.
class WriteError : public Error {
public:
    using Error::Error;
};

}  // namespace corvane
