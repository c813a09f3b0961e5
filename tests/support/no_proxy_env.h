#pragma once
#include <map>
#include <string>

namespace corvane::test {

// The proxy of the machine running the tests must not take part; the
// variables come back when the object goes.
class NoProxyEnv {
public:
    NoProxyEnv();
    ~NoProxyEnv();
    NoProxyEnv(const NoProxyEnv&) = delete;
    NoProxyEnv& operator=(const NoProxyEnv&) = delete;

private:
    std::map<std::string, std::string> saved_;
};

}  // namespace corvane::test
