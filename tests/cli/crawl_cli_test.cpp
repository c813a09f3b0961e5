// The command-line crawl against a real static server (nginx on 127.0.0.1).
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <thread>

#include "common/encoding.h"
#include "common/ini.h"
#include "common/linefile.h"
#include "sitedata/data_files.h"
#include "sitedata/site_data_reader.h"
#include "support/http_test_server.h"
#include "support/scripted_socket_server.h"
#include "support/temp_home.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// nginx in the foreground with a private prefix; ended by its PID.
class Nginx {
public:
    explicit Nginx(const fs::path& root) {
        port_ = test::unusedLoopbackPort();
        fs::create_directories(prefix_.path() / "logs");
        std::ofstream conf(prefix_.path() / "nginx.conf");
        // Workers of a root master drop to an unprivileged user, who may not
        // read a checkout inside a private folder: they stay this user.
        const passwd* me = getpwuid(geteuid());
        if (me && geteuid() == 0) conf << "user " << me->pw_name << ";\n";
        conf << "worker_processes 1;\ndaemon off;\npid " << (prefix_.path() / "nginx.pid").string()
             << ";\nerror_log " << (prefix_.path() / "logs/error.log").string()
             << ";\nevents { worker_connections 64; }\nhttp {\n include /etc/nginx/mime.types;\n"
             << " access_log " << accessLog().string() << ";\n"
             << " client_body_temp_path " << prefix_.path().string() << ";\n"
             << " server { listen 127.0.0.1:" << port_ << "; root " << fs::absolute(root).string() << "; }\n}\n";
        conf.close();
        pid_ = fork();
        if (pid_ == 0) {
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execlp("nginx", "nginx", "-p", prefix_.path().c_str(), "-c", (prefix_.path() / "nginx.conf").c_str(),
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        // Ready once the port answers.
        for (int i = 0; i < 100; ++i) {
            httplib::Client c("127.0.0.1", port_);
            if (c.Get("/")) return;
            std::this_thread::sleep_for(50ms);
        }
        ADD_FAILURE() << "nginx did not start";
    }
    ~Nginx() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    fs::path accessLog() const { return prefix_.path() / "logs/access.log"; }
    std::string log() const {
        std::ifstream in(accessLog());
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    test::TempDir prefix_;
    int port_ = 0;
    pid_t pid_ = -1;
};

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs corvane-cli with the program folder `home`. `onErrLine` sees each
// stderr line as it comes and may signal the child; `onStarted` gets the
// child's PID at once.
Outcome runCli(const fs::path& home, const std::vector<std::string>& args,
               const std::function<void(const std::string&, pid_t)>& onErrLine = {},
               const std::function<void(pid_t)>& onStarted = {}) {
    int outPipe[2], errPipe[2];
    EXPECT_EQ(pipe(outPipe), 0);
    EXPECT_EQ(pipe(errPipe), 0);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        close(outPipe[0]);
        close(errPipe[0]);
        setenv("CORVANE_HOME", home.c_str(), 1);
        for (const char* v : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) unsetenv(v);
        std::vector<char*> argv;
        const char* cli = std::getenv("CORVANE_CLI");
        argv.push_back(const_cast<char*>(cli));
        for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(cli, argv.data());
        _exit(127);
    }
    if (onStarted) onStarted(pid);
    close(outPipe[1]);
    close(errPipe[1]);
    Outcome o;
    std::thread outReader([&] {
        char buf[4096];
        ssize_t n;
        while ((n = read(outPipe[0], buf, sizeof buf)) > 0) o.out.append(buf, static_cast<size_t>(n));
    });
    char buf[4096];
    ssize_t n;
    std::string pending;
    while ((n = read(errPipe[0], buf, sizeof buf)) > 0) {
        o.err.append(buf, static_cast<size_t>(n));
        pending.append(buf, static_cast<size_t>(n));
        for (size_t nl; (nl = pending.find('\n')) != std::string::npos; pending.erase(0, nl + 1))
            if (onErrLine) onErrLine(pending.substr(0, nl), pid);
    }
    outReader.join();
    close(outPipe[0]);
    close(errPipe[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return o;
}

fs::path fixtureSite() { return fs::path(std::getenv("CORVANE_TEST_DATA")) / "site"; }

TEST(CrawlCli, CrawlsTheFixtureSite) {
    Nginx nginx(fixtureSite());
    test::TempDir home;
    Outcome o = runCli(home.path(), {"crawl", nginx.url("/")});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out,
              "8 個のファイルを検出しました。\nページ数 5\nリソース数 3\n外部リンク数 1\nリダイレクト数 0\nエラー数 1\n");
    // Not a terminal: the status texts come as lines.
    EXPECT_NE(o.err.find(nginx.url("/") + " からの探査を開始しています ...\n"), std::string::npos) << o.err;

    const fs::path data = home.path() / "_TemporaryData";
    std::set<std::string> pages;
    for (auto& r : readPageRecords(data / datafile::kList)) pages.insert(r.address);
    EXPECT_EQ(pages, (std::set<std::string>{nginx.url("/[default]"), nginx.url("/a.html"), nginx.url("/index.html"),
                                            nginx.url("/sub/[default]"), nginx.url("/sub/b.html")}));
    auto errors = readErrorRecords(data / datafile::kErrata);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].address, nginx.url("/missing.html"));
    auto outer = readExternalLinkRecords(data / datafile::kOuterList);
    ASSERT_EQ(outer.size(), 1u);
    EXPECT_EQ(outer[0].address, "http://127.0.0.9:9/outside.html");
    // "/" and "/index.html" are the same file under two addresses: two pages, two mail links.
    EXPECT_EQ(readMailLinkTexts(data / datafile::kMail).size(), 2u);
    IniFile ini(home.path() / "CORVX.ini");
    EXPECT_EQ(ini.readString("URI", "0"), nginx.url("/"));
}

// After a crawl: a page's source with a link found in it, the host's
// properties as the server answers, and the report on a page.
TEST(CrawlCli, TheCrawledSiteAnswersSourcePropertiesAndReport) {
    Nginx nginx(fixtureSite());
    test::TempDir home;
    ASSERT_EQ(runCli(home.path(), {"crawl", nginx.url("/")}).status, 0);

    // b.html is one line; its link to a.html is found on it.
    const Outcome source = runCli(home.path(), {"source", "--last", nginx.url("/sub/b.html"), "--find", nginx.url("/a.html")});
    ASSERT_EQ(source.status, 0) << source.err;
    EXPECT_EQ(source.out, "1:51-1:60\n");

    const Outcome properties = runCli(home.path(), {"properties", "--last", "--folder", nginx.url("")});
    ASSERT_EQ(properties.status, 0) << properties.err;
    EXPECT_NE(properties.out.find("127.0.0.1"), std::string::npos) << properties.out;
    EXPECT_NE(properties.out.find("nginx"), std::string::npos) << properties.out;

    const fs::path report = home.path() / "report.html";
    const Outcome written = runCli(home.path(), {"page-report", nginx.url("/index.html"), report.string()});
    ASSERT_EQ(written.status, 0) << written.err;
    const std::string html = cp932ToUtf8(readFileBytes(report));
    EXPECT_NE(html.find("<li><b>タイトル</b><br>トップページ</li>"), std::string::npos) << html;
    EXPECT_NE(html.find("<td>ようこそ</td>"), std::string::npos) << html;
}

TEST(CrawlCli, SwitchesApplyToThisRunOnly) {
    Nginx nginx(fixtureSite());
    test::TempDir home;
    Outcome o = runCli(home.path(), {"crawl", nginx.url("/"), "/R:0"});
    ASSERT_EQ(o.status, 0) << o.err;
    // Resources are listed from their addresses without a request, so the
    // style sheet's picture stays unknown.
    EXPECT_NE(o.out.find("リソース数 2\n"), std::string::npos) << o.out;
    EXPECT_EQ(nginx.log().find("GET /img/logo.png"), std::string::npos);
    IniFile ini(home.path() / "CORVX.ini");
    EXPECT_FALSE(ini.keyExists("options", "check_resources"));
}

TEST(CrawlCli, QuestionsAnsweredByRuleAndPrinted) {
    Nginx nginx(fixtureSite());
    test::TempDir home;
    // A picture as the start: No is preselected.
    Outcome refused = runCli(home.path(), {"crawl", nginx.url("/img/logo.png")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("[無効なスタートアドレス]"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("-> いいえ"), std::string::npos);
    EXPECT_FALSE(fs::exists(home.path() / "_TemporaryData"));

    Outcome forced = runCli(home.path(), {"--yes", "crawl", nginx.url("/img/logo.png")});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_NE(forced.err.find("-> はい"), std::string::npos);
    EXPECT_NE(forced.err.find("HTML データを取得できませんでした。"), std::string::npos);
}

TEST(CrawlCli, RefusalsAndUsageErrors) {
    test::TempDir home;
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* err;
    };
    const Case cases[] = {
        {{"crawl", "ftp://example.com/"}, 1, "指定されたプロトコルは使えません。"},
        {{"--no", "crawl", "example.invalid/top.html"}, 1, "ファイル example.invalid/top.html が見つかりません。"},
        {{"crawl", "/no/such/file.html"}, 1, "ファイル /no/such/file.html が見つかりません。"},
        {{"crawl", "http://http://127.0.0.1/"}, 1, "corrected to http://127.0.0.1/"},
        {{"resume"}, 1, "no crawl data"},
        {{"recheck"}, 1, "no crawl data"},
        {{"crawl"}, 2, "usage:"},
        {{"crawl", "http://a.jp/", "/Q:7"}, 2, "unknown switch"},
        {{"resume", "one", "two"}, 2, "usage:"},
        {{"resume", "_TemporaryData"}, 2, "usage:"},
        {{"recheck", "name"}, 2, "usage:"},
        {{"resume", "nosuch"}, 1, "「nosuch」に該当するデータが見つかりません。"},
    };
    for (const auto& c : cases) {
        Outcome o = runCli(home.path(), c.args);
        EXPECT_EQ(o.status, c.status) << c.args.back() << "\n" << o.err;
        EXPECT_NE(o.err.find(c.err), std::string::npos) << o.err;
        EXPECT_TRUE(o.out.empty()) << o.out;
    }
}

// Pages enough that a stop asked for after twenty pages lands well before
// the end: status lines reach the test up to 50 ms late, and a crawl of
// these small pages takes about 0.1 ms a page.
constexpr int kChainPages = 6000;

// A chain of pages large enough to interrupt: page i links to 3i+1 .. 3i+3.
void writeChainSite(const fs::path& root, int pages) {
    fs::create_directories(root);
    // nginx workers may run as another user.
    fs::permissions(root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    for (int i = 0; i < pages; ++i) {
        std::ofstream f(root / ("p" + std::to_string(i) + ".html"));
        f << "<html><head><title>p" << i << "</title></head><body>";
        for (int c = 3 * i + 1; c <= 3 * i + 3 && c < pages; ++c) f << "<a href=\"p" << c << ".html\">" << c << "</a>";
        f << "</body></html>";
    }
}

TEST(CrawlCli, InterruptedRunResumes) {
    constexpr int kPages = kChainPages;
    test::TempDir site;
    writeChainSite(site.path(), kPages);
    Nginx nginx(site.path());
    test::TempDir home;
    int analysed = 0;
    bool sent = false;
    Outcome stopped = runCli(home.path(), {"crawl", nginx.url("/p0.html")}, [&](const std::string& line, pid_t pid) {
        if (line.ends_with(" の解析完了") && ++analysed == 20 && !sent) {
            kill(pid, SIGINT);
            sent = true;
        }
    });
    ASSERT_TRUE(sent);
    ASSERT_EQ(stopped.status, 0) << stopped.err;
    EXPECT_NE(stopped.err.find("corvane-cli resume"), std::string::npos);
    const fs::path list = home.path() / "_TemporaryData" / datafile::kList;
    const size_t firstPart = readPageRecords(list).size();
    EXPECT_GE(firstPart, 20u);
    EXPECT_LT(firstPart, static_cast<size_t>(kPages));
    EXPECT_NE(stopped.out.find("ページ数 " + std::to_string(firstPart) + "\n"), std::string::npos);

    Outcome resumed = runCli(home.path(), {"resume"});
    ASSERT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_NE(resumed.out.find("ページ数 " + std::to_string(kPages) + "\n"), std::string::npos) << resumed.out;
    std::set<std::string> pages;
    for (auto& r : readPageRecords(list)) EXPECT_TRUE(pages.insert(r.address).second) << r.address;
    EXPECT_EQ(pages.size(), static_cast<size_t>(kPages));
    // Nothing is left to resume.
    EXPECT_EQ(runCli(home.path(), {"resume"}).status, 1);
}

// The paths asked for by "GET" in the access log from byte `from` on.
std::set<std::string> fetchedPaths(const std::string& log, size_t from) {
    std::set<std::string> paths;
    for (size_t at = from; (at = log.find("\"GET ", at)) != std::string::npos;) {
        at += 5;
        paths.insert(log.substr(at, log.find(' ', at) - at));
    }
    return paths;
}

// The paths of the pages listed in the data folder.
std::set<std::string> listedPaths(const fs::path& data, const std::string& origin) {
    std::set<std::string> paths;
    for (auto& r : readPageRecords(data / datafile::kList)) paths.insert(r.address.substr(origin.size()));
    return paths;
}

// Pages handled before a resume that it asked for again, but for the start
// page, which the check before every run asks for.
std::vector<std::string> fetchedAgain(const std::set<std::string>& handled, const std::set<std::string>& fetched) {
    std::vector<std::string> again;
    for (auto& path : handled)
        if (path != "/p0.html" && fetched.count(path)) again.push_back(path);
    return again;
}

std::map<std::string, std::string> filesBelow(const fs::path& folder) {
    std::map<std::string, std::string> out;
    for (auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file()) out[fs::relative(e.path(), folder).string()] = test::readFileBytes(e.path());
    return out;
}

TEST(CrawlCli, InterruptedRunSavedUnderANameResumesByItsName) {
    constexpr int kPages = kChainPages;
    test::TempDir site;
    writeChainSite(site.path(), kPages);
    Nginx nginx(site.path());
    test::TempDir home;
    int analysed = 0;
    bool sent = false;
    Outcome stopped = runCli(home.path(), {"crawl", nginx.url("/p0.html")}, [&](const std::string& line, pid_t pid) {
        if (line.ends_with(" の解析完了") && ++analysed == 20 && !sent) {
            kill(pid, SIGINT);
            sent = true;
        }
    });
    ASSERT_TRUE(sent);
    ASSERT_EQ(stopped.status, 0) << stopped.err;
    const fs::path data = home.path() / "_TemporaryData";
    const size_t firstPart = readPageRecords(data / datafile::kList).size();
    ASSERT_LT(firstPart, static_cast<size_t>(kPages));
    const std::set<std::string> handledFirst = listedPaths(data, nginx.url(""));
    const long long finished = IniFile(data / datafile::kDescription).readInt("site_data", "finished", 0);
    ASSERT_GE(finished, 20);
    Outcome saved = runCli(home.path(), {"save", "chain"});
    ASSERT_EQ(saved.status, 0) << saved.err;
    const fs::path savedFolder = home.path() / "chain";
    // Opening leaves its own cache in the folder; from here on nothing changes.
    ASSERT_EQ(runCli(home.path(), {"open", "chain"}).status, 0);
    const auto savedFiles = filesBelow(savedFolder);
    // Another crawl takes the data folder meanwhile.
    ASSERT_EQ(runCli(home.path(), {"crawl", nginx.url("/p" + std::to_string(kPages - 1) + ".html")}).status, 0);
    ASSERT_EQ(readPageRecords(data / datafile::kList).size(), 1u);

    // Stopped once more, then continued without the name: the data folder
    // goes on belonging to the saved data.
    size_t logMark = nginx.log().size();
    analysed = 0;
    sent = false;
    Outcome named = runCli(home.path(), {"resume", "chain"}, [&](const std::string& line, pid_t pid) {
        if (line.ends_with(" の解析完了") && ++analysed == 20 && !sent) {
            kill(pid, SIGINT);
            sent = true;
        }
    });
    ASSERT_TRUE(sent);
    ASSERT_EQ(named.status, 0) << named.err;
    const size_t secondPart = readPageRecords(data / datafile::kList).size();
    EXPECT_GT(secondPart, firstPart);
    ASSERT_LT(secondPart, static_cast<size_t>(kPages));
    // Nothing handled before a resume is fetched again.
    EXPECT_EQ(fetchedAgain(handledFirst, fetchedPaths(nginx.log(), logMark)), std::vector<std::string>{});
    const std::set<std::string> handledSecond = listedPaths(data, nginx.url(""));
    logMark = nginx.log().size();
    Outcome resumed = runCli(home.path(), {"resume"});
    ASSERT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_NE(resumed.out.find("ページ数 " + std::to_string(kPages) + "\n"), std::string::npos) << resumed.out;
    std::set<std::string> pages;
    for (auto& r : readPageRecords(data / datafile::kList)) EXPECT_TRUE(pages.insert(r.address).second) << r.address;
    EXPECT_EQ(pages.size(), static_cast<size_t>(kPages));
    // The count goes on from the stopped run: every page once.
    IniFile description(data / datafile::kDescription);
    EXPECT_EQ(description.readInt("site_data", "finished", 0), kPages);
    EXPECT_EQ(description.readString("site_data", "data_name"), "chain");
    EXPECT_EQ(description.readString("site_data", "registered"), "0");
    EXPECT_EQ(fetchedAgain(handledSecond, fetchedPaths(nginx.log(), logMark)), std::vector<std::string>{});
    EXPECT_EQ(filesBelow(savedFolder), savedFiles);

    // The data folder now holds the unsaved continuation: a second resume by
    // the name does not go back to the saved copy.
    Outcome again = runCli(home.path(), {"resume", "chain"});
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("left nothing to resume"), std::string::npos) << again.err;
    EXPECT_EQ(readPageRecords(data / datafile::kList).size(), static_cast<size_t>(kPages));
}

// A site whose start page links one hostile page. The limits come from
// CORVX.ini, and a value below its range counts as the smallest.
TEST(CrawlCli, HostilePageEndsWithinTheLimitsOfTheSettingsAndCtrlCEndsItsRequestAtOnce) {
    using Connection = test::ScriptedSocketServer::Connection;
    using Clock = std::chrono::steady_clock;
    std::atomic<pid_t> child{0};
    std::atomic<Clock::rep> interruptedAt{0};
    struct Case {
        const char* name;
        std::string options;  // of CORVX.ini
        std::function<void(Connection&)> hostile;
        std::string counts;
        std::string error;  // the error list's message, if any
    };
    const Case cases[] = {
        {"headers dripped past the time limit", "request_time_limit=1",
         [](Connection& c) {
             if (!c.send("HTTP/1.1 200 OK\r\n")) return;
             for (int i = 0; i < 100 && c.drip("X-Drip: a\r\n", 10ms); ++i) {
             }
         },
         "ページ数 1\nリソース数 0\n外部リンク数 0\nリダイレクト数 0\nエラー数 1\n", "(No Response)"},
        {"endless page cut at the smallest limit", "max_page_bytes=1",
         [](Connection& c) {
             if (!c.send(test::httpHead("200 OK", {"Content-Type: text/html", "Connection: close"}))) return;
             const std::string block(65536, 'x');
             for (int i = 0; i < 2048 && c.send(block); ++i) {
             }
         },
         "ページ数 2\nリソース数 0\n外部リンク数 0\nリダイレクト数 0\nエラー数 1\n",
         "サイズの上限 1,048,576 バイトを超えたため、以降は読み込みませんでした。"},
        {"Ctrl-C while the server is silent", "",
         [&](Connection& c) {
             c.pause(200ms);
             interruptedAt = Clock::now().time_since_epoch().count();
             kill(child, SIGINT);
             c.pause(10s);
         },
         "ページ数 1\nリソース数 0\n外部リンク数 0\nリダイレクト数 0\nエラー数 0\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        interruptedAt = 0;
        test::ScriptedSocketServer server([&](Connection& conn) {
            if (conn.readRequest().empty()) return;
            if (conn.path() != "/") return c.hostile(conn);
            const std::string page = "<html><title>t</title><a href=\"/hostile.html\">h</a></html>";
            conn.send(test::httpHead("200 OK", {"Content-Type: text/html",
                                               "Content-Length: " + std::to_string(page.size()), "Connection: close"}) +
                      page);
        });
        test::TempDir home;
        test::writeFileBytes(home.path() / "CORVX.ini", "[options]\r\n" + c.options + "\r\n");
        const auto start = Clock::now();
        Outcome o = runCli(home.path(), {"crawl", server.url("/")}, {}, [&](pid_t pid) { child = pid; });
        const auto ended = Clock::now();
        ASSERT_EQ(o.status, 0) << o.err;
        EXPECT_NE(o.out.find(c.counts), std::string::npos) << o.out;
        const auto errors = readErrorRecords(home.path() / "_TemporaryData" / datafile::kErrata);
        if (c.error.empty()) {
            EXPECT_TRUE(errors.empty());
        } else {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].address, server.url("/hostile.html"));
            EXPECT_EQ(errors[0].message, c.error);
        }
        if (interruptedAt.load() != 0) {
            // The run's end steps come on top of the request's end.
            EXPECT_LT(ended - Clock::time_point(Clock::duration(interruptedAt.load())), 2s);
            EXPECT_NE(o.err.find("corvane-cli resume"), std::string::npos) << o.err;
        } else {
            EXPECT_LT(ended - start, 8s);
        }
    }
}

// A run killed in the middle cannot clean up; the next start of the
// program removes its work folder, and only that.
TEST(CrawlCli, WorkFolderOfAKilledRunGoesAtTheNextStart) {
    using Connection = test::ScriptedSocketServer::Connection;
    test::TempDir tmp;
    test::TempDir home;
    const std::optional<std::string> previousTmp =
        std::getenv("TMPDIR") ? std::optional<std::string>(std::getenv("TMPDIR")) : std::nullopt;
    setenv("TMPDIR", tmp.path().c_str(), 1);
    std::atomic<pid_t> child{0};
    test::ScriptedSocketServer server([&](Connection& conn) {
        if (conn.readRequest().empty()) return;
        if (conn.path() == "/") {
            const std::string page = "<html><title>t</title><a href=\"/kill.html\">k</a></html>";
            conn.send(test::httpHead("200 OK", {"Content-Type: text/html",
                                               "Content-Length: " + std::to_string(page.size()), "Connection: close"}) +
                      page);
            return;
        }
        kill(child, SIGKILL);
        conn.pause(10s);
    });
    const Outcome killed = runCli(home.path(), {"crawl", server.url("/")}, {}, [&](pid_t pid) { child = pid; });
    const std::string killedPrefix = "corvane-crawl-" + std::to_string(child.load()) + "-";
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(tmp.path())) left.push_back(e.path().filename().string());
    // A folder another live program uses stays.
    const fs::path live = tmp.path() / ("corvane-crawl-" + std::to_string(getpid()) + "-Ab12Cd");
    fs::create_directory(live);
    const Outcome next = runCli(home.path(), {"list"});
    std::vector<std::string> after;
    for (const auto& e : fs::directory_iterator(tmp.path())) after.push_back(e.path().filename().string());
    if (previousTmp) setenv("TMPDIR", previousTmp->c_str(), 1);
    else unsetenv("TMPDIR");

    EXPECT_EQ(killed.status, -1);
    ASSERT_EQ(left.size(), 1u) << testing::PrintToString(left);
    EXPECT_EQ(left[0].substr(0, killedPrefix.size()), killedPrefix);
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(after, std::vector<std::string>{live.filename().string()});
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// One run at a time in a program folder, whichever process asks: a second
// crawl, a resume, opening the last run and saving it are refused while one
// runs, and all work again once it has ended.
TEST(CrawlCli, ASecondProcessIsRefusedWhileARunHoldsTheData) {
    // The run's progress lines after its first page are far more than a
    // pipe and one 50 ms batch of lines hold: while the others ask, it
    // blocks on its unread stderr even before the stop signal lands, so it
    // cannot have ended already.
    constexpr int kPages = 3000;
    test::TempDir site;
    writeChainSite(site.path(), kPages);
    Nginx nginx(site.path());
    test::TempDir home;
    std::vector<Outcome> refused;
    bool sent = false;
    Outcome first = runCli(home.path(), {"crawl", "--window", "1", nginx.url("/p0.html")},
                           [&](const std::string& line, pid_t pid) {
                               if (sent || !line.ends_with(" の解析完了")) return;
                               kill(pid, SIGSTOP);
                               for (std::vector<std::string> args : {std::vector<std::string>{"crawl", nginx.url("/p1.html")},
                                                                     {"resume"}, {"open", "--last"},
                                                                     {"save", "during"}})
                                   refused.push_back(runCli(home.path(), args));
                               kill(pid, SIGINT);
                               kill(pid, SIGCONT);
                               sent = true;
                           });
    ASSERT_TRUE(sent) << first.err;
    EXPECT_EQ(first.status, 0) << first.err;
    ASSERT_EQ(refused.size(), 4u);
    for (const Outcome& o : refused) {
        EXPECT_EQ(o.status, 1) << o.err;
        EXPECT_NE(o.err.find("このデータフォルダは別の探査または処理が使用中です。"), std::string::npos) << o.err;
    }
    // The first run's data is whole: the refused commands left it alone.
    EXPECT_GE(readPageRecords(home.path() / "_TemporaryData" / datafile::kList).size(), 1u);
    const Outcome resumed = runCli(home.path(), {"resume"});
    EXPECT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_NE(resumed.out.find("ページ数 " + std::to_string(kPages) + "\n"), std::string::npos) << resumed.out;
    EXPECT_EQ(runCli(home.path(), {"open", "--last"}).status, 0);
}

}  // namespace
}  // namespace corvane
