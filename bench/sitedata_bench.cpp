/*
 * Times writing page records to a fresh List.cvx with RecordWriter, creating the file each
 * iteration and closing it once all records are written. One record is reused, with its title, row
 * and address rewritten per index so each record differs. The file lives in a private temporary
 * folder, which is removed after the run.
 */
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "sitedata/page_record.h"
#include "sitedata/record_file.h"

// Writing page records as a crawl does: one write and flush per record.
namespace {

std::filesystem::path tempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane-bench-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the buffer itself, hence the mutable string; on failure the
    // benchmark throws.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

void WritePageRecords(benchmark::State& state) {
    const auto dir = tempFolder();
    const auto count = static_cast<std::size_t>(state.range(0));
    corvane::PageRecord r{"", "0", "http://example.jp/", "", "*45123.5", "5120", "text/html#%2", 13,
                          "会社の案内です", "会社,案内", "<h1>ようこそ</h1>$#A1$#B"};
    for (auto _ : state) {
        corvane::RecordWriter w(dir / "List.cvx", corvane::RecordWriter::Mode::Create);
        for (std::size_t k = 0; k < count; ++k) {
            const std::string n = std::to_string(k);
            r.title = "サンプル会社 ページ " + n;
            r.row = n;
            r.address = "http://example.jp/dir/page" + n + ".html";
            w.write(r.toLines());
        }
        w.close();
    }
    // Items are records written: iterations times the argument.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
    std::filesystem::remove_all(dir);
}
BENCHMARK(WritePageRecords)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
