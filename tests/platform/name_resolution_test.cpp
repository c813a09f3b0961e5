/*
 * Checks hostToIp and ipToHost: a host name or IPv4 text resolves to dotted IPv4 text, a loopback
 * address gives back some name, and any failure, including IPv6 input, yields empty text.
 */
#include "platform/name_resolution.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(NameResolution, HostToIpv4AndBack) {
    EXPECT_EQ(hostToIp("localhost"), "127.0.0.1");
    EXPECT_EQ(hostToIp("127.0.0.1"), "127.0.0.1");
    EXPECT_FALSE(ipToHost("127.0.0.1").empty());
}

TEST(NameResolution, FailuresGiveEmptyText) {
    EXPECT_EQ(hostToIp(""), "");
    EXPECT_EQ(hostToIp("nosuch.invalid"), "");
    // The view is ten bytes long with a NUL inside, and it must fail instead of resolving as the
    // text before the NUL.
    EXPECT_EQ(hostToIp(std::string_view("local\0host", 10)), "");
    EXPECT_EQ(ipToHost("not an address"), "");
    EXPECT_EQ(ipToHost("::1"), "");  // IPv4 only
}

}  // namespace
}  // namespace corvane
