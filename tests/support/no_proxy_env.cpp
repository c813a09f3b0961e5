/*
 * Unsets every proxy variable for the object's lifetime, saving those that were set so the
 * destructor can restore them. Variables that were unset stay unset.
 */
#include "support/no_proxy_env.h"

#include <cstdlib>

namespace corvane::test {

NoProxyEnv::NoProxyEnv() {
    for (const char* name :
         {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"}) {
        if (const char* v = std::getenv(name)) saved_[name] = v;
        unsetenv(name);
    }
}

NoProxyEnv::~NoProxyEnv() {
    for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
}

}  // namespace corvane::test
