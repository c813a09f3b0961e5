/*
 * Checks that the test runner gives every test program the Tokyo time zone, an existing test data
 * folder, an existing command-line program and the offscreen Qt platform. Each assert stops the
 * test before a missing variable is used.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

// Fixtures and dates depend on what CTest hands every test program.
TEST(TestEnvironment, ReachesEveryProgram) {
    const char* tz = std::getenv("TZ");
    ASSERT_NE(tz, nullptr);
    EXPECT_STREQ(tz, "Asia/Tokyo");
    const char* data = std::getenv("CORVANE_TEST_DATA");
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(std::filesystem::is_directory(data)) << data;
    const char* cli = std::getenv("CORVANE_CLI");
    ASSERT_NE(cli, nullptr);
    EXPECT_TRUE(std::filesystem::exists(cli)) << cli;
    EXPECT_STREQ(std::getenv("QT_QPA_PLATFORM"), "offscreen");
}
