/*
 * Crawls a site that lies in a temporary folder on disk rather than on a server, and checks that
 * local files are sorted into pages, resources and errors by their file paths. The fixture writes
 * the files into root, the test starts a CrawlJob from index.html with no fetch settings, and then
 * it checks the model rows, the folder step and the data files.
 */
#include "crawler_fixture.h"

namespace corvane::test {
namespace {

// A site on disk: addresses are POSIX paths, types come from mime.types.
class LocalCrawlTest : public CrawlerTest {
protected:
    // Parent folders are made first, so a name like sub/b.html can be written into an empty root.
    void write(const std::string& name, const std::string& bytes) {
        std::filesystem::create_directories((root.path() / name).parent_path());
        writeFileBytes(root.path() / name, bytes);
    }
    // Gives the absolute path that the crawler reports as the address of a file under root.
    std::string path(const std::string& name) const { return (root.path() / name).string(); }
    TempDir root;
};

TEST_F(LocalCrawlTest, LocalFilesArePagesAndResourcesByTheirPaths) {
    write("index.html", R"(<html><title>Top</title><a href="sub/b.html">b</a><img src="pic.png">)"
                        R"(<link rel="stylesheet" href="s.css"><a href="missing.html">m</a></html>)");
    write("sub/b.html", "<html><title>B</title><a href=\"../index.html\">up</a></html>");
    write("pic.png", "PNG");
    write("s.css", "body { background: url(bg.gif) }");
    write("bg.gif", "GIF");

    const std::string start = path("index.html");
    job = std::make_unique<CrawlJob>(model, observer);
    job->settings.startAddress = start;
    job->settings.startFolder = startFolderOf(start);
    job->settings.startDepth = depthOf(start);
    job->dataFolder = data.path() / "_TemporaryData";
    runCrawler(*job);
    ASSERT_EQ(job->failure, "");

    EXPECT_EQ(pageAddresses(), (std::vector<std::string>{start, path("sub/b.html")}));
    EXPECT_EQ(model.pages()[0].referrer, "");
    EXPECT_EQ(model.pages()[0].type.substr(0, 11), "text/html#%");
    EXPECT_EQ(model.pages()[0].dateValue.substr(0, 1), "*");
    // The size recorded for a local page is its byte count on disk.
    EXPECT_EQ(model.pages()[0].size, std::to_string(std::filesystem::file_size(start)));

    // The sheet's own references come before the sheet's row.
    EXPECT_EQ(resourceAddresses(), (std::vector<std::string>{path("bg.gif"), path("s.css"), path("pic.png")}));
    // bg.gif is reached through s.css, yet it too carries the start page as its referrer.
    for (const auto& r : model.resources()) EXPECT_EQ(r.referrer, start) << r.address;
    // Local types come from the file extension; pic.png and s.css give image/png and text/css.
    EXPECT_EQ(model.resources()[2].type, "image/png");
    EXPECT_EQ(model.resources()[2].name, "pic.png");
    EXPECT_EQ(model.resources()[1].type, "text/css");

    ASSERT_EQ(model.errors.size(), 1u);
    // The missing link gives a "File not found" error with an empty third field.
    EXPECT_EQ(model.errors[0], (CrawlError{path("missing.html"), "File not found", ""}));

    // The folder step ran over the local folders.
    EXPECT_TRUE(model.folderPaths.contains(root.path().string()));
    EXPECT_TRUE(model.folderPaths.contains(path("sub")));
    EXPECT_FALSE(lines(datafile::kFolderWork).empty());
    EXPECT_FALSE(lines(datafile::kFolderLog).empty());
    // The path list gives root first, then its sub folder.
    EXPECT_EQ(lines(datafile::kPathList), (std::vector<std::string>{root.path().string(), path("sub")}));
}

}  // namespace
}  // namespace corvane::test
