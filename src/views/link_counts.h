#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "sitedata/site_model.h"

// The link-count report: per linking page, its links by kind.
namespace corvane {

struct LinkCounts {
    std::int64_t inPage = 0;     // A: links inside the page
    std::int64_t outer = 0;      // B: links to other documents
    std::int64_t mail = 0;       // C: mail addresses
    std::int64_t resources = 0;  // D: resources the page uses

    std::int64_t subtotal() const { return inPage + outer + mail; }
    std::int64_t total() const { return subtotal() + resources; }
    bool operator==(const LinkCounts&) const = default;
};

struct LinkCountRow {
    std::size_t source = 0;  // position in the link-source list
    LinkCounts counts;
};

struct LinkCountRun {
    bool ran = false;      // false when there was nothing to count
    bool stopped = false;  // stopped by the user; `rows` holds what was built
    std::vector<LinkCountRow> rows;
};

// Called at the start of each step (1 to 6) and every few thousand lines;
// from step 4 on, returning false stops the run.
using LinkCountProgress = std::function<bool(int step)>;

// One row per entry of the link-source list, in its order. Both line forms
// count; with `ignoreDuplicates` identical lines count once. Linear in the
// number of link lines: lines are grouped by their source, and duplicates
// are only looked for within a source.
LinkCountRun countLinks(const SiteModel& model, bool ignoreDuplicates, const LinkCountProgress& progress = {});

// "計算中...(n/7)", from step 4 on with the hint that Esc stops.
std::string linkCountStepText(int step);
// The status text after a run: the last step's text with " 完了".
std::string linkCountDoneText();
// "[3/120]  ダブルクリックでページソースとリンク先一覧を開きます"
std::string linkCountSelectionText(std::size_t index, std::size_t count);

enum class LinkCountColumn { Address, InPage, Outer, Mail, Subtotal, Resources, Total };
inline constexpr int kLinkCountColumns = 7;

// How a column is drawn; the window maps each to a colour and a weight.
enum class LinkCountTone { Plain, Blue, BlueBold, Red, Bold };

struct LinkCountColumnInfo {
    std::string_view title;
    int width;
    bool rightAligned;
    LinkCountTone tone;
};
LinkCountColumnInfo linkCountColumnInfo(LinkCountColumn column);

std::int64_t linkCountValue(const LinkCountRow& row, LinkCountColumn column);
// The page address in display form, or the count with "," every three digits.
std::string linkCountCellText(const SiteModel& model, const LinkCountRow& row, LinkCountColumn column);

// Reorders the rows: the address as text, the counts as numbers; ties keep
// their order.
void sortLinkCountRows(const SiteModel& model, std::vector<LinkCountRow>& rows, LinkCountColumn column,
                       bool ascending);

// The CSV text (UTF-8, CR LF line ends): the header and one line per row.
std::string linkCountCsv(const SiteModel& model, const std::vector<LinkCountRow>& rows);
// Writes it in code page 932. Throws corvane::Error when it cannot.
void writeLinkCountCsv(const std::filesystem::path& file, const SiteModel& model,
                       const std::vector<LinkCountRow>& rows);

inline constexpr std::string_view kLinkCountTitle = "リンクの詳細";
inline constexpr std::string_view kLinkCountRunCaption = "実行";
inline constexpr std::string_view kLinkCountCsvCaption = "CSV 形式で保存";
inline constexpr std::string_view kLinkCountDuplicatesCaption = "重複リンクをカウントしない(&D)";
inline constexpr std::string_view kLinkCountCsvHeader =
    "ファイル名,ページ内リンク,ページ外リンク,メールアドレス,小計,ページ内リソース,合計";
inline constexpr std::string_view kLinkCountLegend[] = {"A = ページ内リンク ", "B = ページ外リンク",
                                                        "C = メールアドレス", "D = ページ内リソース"};

}  // namespace corvane
