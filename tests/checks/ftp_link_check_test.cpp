/*
 * Tests FtpLinkChecker against a real anonymous FTP server started as a Python child process. It
 * checks the outcome for a host alone, for files with and without an extension, for folders, and
 * for missing paths. It also checks that a refusal spanning two lines comes out on one line. Steps
 * are reported through the checker's callback, which shows that an unreachable host is connected
 * to only once. The background form puts "Error: " before the server's text.
 */
#include "checks/ftp_link_check.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "crawl/http_fetch.h"
#include "support/http_test_server.h"
#include "support/no_proxy_env.h"
#include "support/temp_home.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// An anonymous FTP server (pyftpdlib) on 127.0.0.1 serving `root`, ended
// by its PID. A missing folder answers with a reply of two lines.
class FtpServer {
public:
    // Writes a pyftpdlib script next to the served root, then forks; the child runs python3 with
    // the port and root as arguments. The parent polls the port up to 100 times, 50 ms apart
    // (about five seconds), until a TCP connect succeeds.
    explicit FtpServer(const fs::path& root) {
        port_ = test::unusedLoopbackPort();
        script_ = root.parent_path() / "ftpd.py";
        std::ofstream(script_) << R"(import sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
class Handler(FTPHandler):
    def ftp_CWD(self, path):
        if path.endswith('nodir'):
            self.respond('550-No such folder\r\n550 really none')
            return
        return super().ftp_CWD(path)
auth = DummyAuthorizer()
auth.add_anonymous(sys.argv[2])
Handler.authorizer = auth
FTPServer(('127.0.0.1', int(sys.argv[1])), Handler).serve_forever()
)";
        pid_ = fork();
        if (pid_ == 0) {
            // Sends the server's stderr to /dev/null so its log does not mix with the test output.
            freopen("/dev/null", "w", stderr);
            execl("/usr/bin/python3", "python3", script_.c_str(), std::to_string(port_).c_str(), root.c_str(),
                  static_cast<char*>(nullptr));
            // Reached only if execl fails. _exit ends the child without running the parent's
            // destructors or test framework.
            _exit(127);
        }
        for (int i = 0; i < 100 && !answers(); ++i) std::this_thread::sleep_for(50ms);
    }
    // SIGTERM followed by waitpid reaps the child, so the port is free again after the test.
    ~FtpServer() {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    std::string url(const std::string& path) const { return "ftp://127.0.0.1:" + std::to_string(port_) + path; }

private:
    // Opens a fresh socket on each try and closes it whatever connect returns.
    bool answers() const {
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port_));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        close(s);
        return ok;
    }

    int port_ = 0;
    pid_t pid_ = -1;
    fs::path script_;
};

TEST(FtpLinkCheck, HostsFilesAndFoldersAreLookedUpInTheirListings) {
    test::NoProxyEnv noProxy;
    test::TempDir dir;
    const fs::path root = dir.path() / "root";
    fs::create_directories(root / "pub" / "sub");
    test::writeFileBytes(root / "pub" / "data.bin", "0123456789");
    test::writeFileBytes(root / "pub" / "README", "abc");
    FtpServer server(root);
    FetchSettings settings;
    auto client = openFetchClient(settings);
    std::vector<FtpCheckStep::Kind> steps;
    // The second argument is false here and true for the background form below, which changes how
    // the server's text is reported.
    FtpLinkChecker checker(*client, false, [&](const FtpCheckStep& s) { steps.push_back(s.kind); });

    struct Case {
        const char* what;
        std::string path;
        const char* status;  // null: the server's reply, whatever it says
        const char* size;
        const char* type;
        bool failed;
        const char* image;
    };
    // A folder named without a trailing slash must still come out as a folder. The missing cases
    // leave status unchecked because it carries the server's own reply.
    const Case cases[] = {
        {"the host alone", "", "FTP OK", "-", "ホスト", false, "server"},
        {"a file", "/pub/data.bin", "FTP OK", "10", ".binファイル", false, ".bin"},
        {"a file without extension", "/pub/README", "FTP OK", "3", "ファイル", false, "nbsp"},
        {"a folder", "/pub/sub/", "FTP OK", "-", "ディレクトリ", false, "folder"},
        {"a folder named like a file", "/pub/sub", "FTP OK", "-", "ディレクトリ", false, "folder"},
        {"a missing file", "/pub/missing.txt", nullptr, "(no response)", "(no response)", true, "Erratum"},
        {"a missing folder", "/pub/nodir/", nullptr, "(no response)", "(no response)", true, "Erratum"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LinkCheckOutcome out = checker.check(server.url(c.path));
        if (c.status) EXPECT_EQ(out.status, c.status);
        // Every status must be a single line, whatever the server sent.
        EXPECT_EQ(out.status.find_first_of("\r\n"), std::string::npos) << out.status;
        EXPECT_EQ(out.size, c.size);
        EXPECT_EQ(out.type, c.type);
        EXPECT_EQ(out.failed, c.failed);
        EXPECT_EQ(out.imageKey, c.image);
    }
    // The two lines of the refusal, on one line.
    EXPECT_NE(checker.check(server.url("/pub/nodir/")).status.find("really none"), std::string::npos);
    EXPECT_NE(std::find(steps.begin(), steps.end(), FtpCheckStep::Kind::FolderMissing), steps.end());

    // A host that cannot be reached fails, and is not asked again.
    const std::string dead = "ftp://127.0.0.1:" + std::to_string(test::unusedLoopbackPort());
    steps.clear();
    // The first check of the dead host fails. The second is answered without reconnecting, so
    // Connecting appears only once in steps.
    EXPECT_TRUE(checker.check(dead + "/a.txt").failed);
    const LinkCheckOutcome again = checker.check(dead + "/b.txt");
    EXPECT_TRUE(again.failed);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), FtpCheckStep::Kind::Connecting), 1);

    // The background form marks the server's text as an error.
    FtpLinkChecker background(*client, true);
    // The missing folder gives the 550 refusal, which the background form reports after "Error: ".
    EXPECT_TRUE(background.check(server.url("/pub/nodir/")).status.starts_with("Error: 550"));
}

}  // namespace
}  // namespace corvane
