/*
 * Makes mkdtemp folders that are removed with their owner, points CORVANE_HOME at one for a
 * TempHome's life and restores the old value afterwards, and reads or writes whole files as raw
 * bytes, throwing when that fails.
 */
#include "support/temp_home.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace corvane::test {
namespace {

std::filesystem::path makeTempDir() {
    // mkdtemp fills in the trailing XXXXXX in place, so the pattern must be a writable buffer
    // ending in those six characters; the filled-in name is what gets returned.
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

}  // namespace

TempDir::TempDir() : path_(makeTempDir()) {}
TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    std::filesystem::remove_all(path_, ec);
}

TempHome::TempHome() : path_(makeTempDir()) {
    if (const char* old = std::getenv("CORVANE_HOME")) previous_ = old;
    setenv("CORVANE_HOME", path_.c_str(), 1);
}

TempHome::~TempHome() {
    if (previous_) setenv("CORVANE_HOME", previous_->c_str(), 1);
    else unsetenv("CORVANE_HOME");
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string readFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFileBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace corvane::test
