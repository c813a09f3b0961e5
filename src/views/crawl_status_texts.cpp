/*
 * Builds the Japanese texts of the status bar and the crawl notices from plain crawl state.
 * activityText picks one line per activity kind, and addressNoteText one per note about a single
 * address. countTexts gives the five list counts in label order, and progressTexts the checked and
 * remaining pair. The run texts give the end-of-run messages. Each function only formats its
 * arguments and keeps no state.
 */
#include "views/crawl_status_texts.h"

#include "common/numbers.h"

namespace corvane {
namespace {

// Indexed by the CountedList value, so the order must follow that enum; each label ends in a blank
// before the number.
constexpr const char* kCountLabels[5] = {"ページ数 ", "リソース数 ", "外部リンク数 ", "リダイレクト数 ", "エラー数 "};

// a.size is already text and goes in as it stands, directly before "bytes".
std::string analysingText(const CrawlActivity& a) { return a.address + " (" + a.size + "bytes) を解析中 ..."; }

}  // namespace

std::string activityText(const CrawlActivity& a, bool analysisGaugeShown) {
    using K = CrawlActivity::Kind;
    switch (a.kind) {
        case K::Idle: return {};
        case K::Probing: return a.address + " を調べています...";
        case K::Starting: return a.address + " からの探査を開始しています ...";
        // Only this kind and FilesFound read count.
        case K::SeekingEntry: return "エントリポイントを探しています...(" + std::to_string(a.count) + ")";
        case K::Connecting: return a.address + " に接続しています ...";
        case K::Reading: return a.address + " からデータを読み込んでいます ... (" + std::to_string(a.bytes) + "bytes)";
        case K::Analysing: return analysingText(a);
        case K::AnalysisShare:
            // While the analysis gauge is shown the share is left out; otherwise it is appended as
            // a percentage.
            if (analysisGaugeShown) return analysingText(a);
            return a.address + " (" + a.size + "bytes) を解析中 ...(" + std::to_string(a.share) + " %完了)";
        case K::Analysed: return a.address + " の解析完了";
        case K::Stopping: return "停止";
        case K::FolderStep: return a.text;
        // count is converted to size_t and gives the same text as filesFoundText.
        case K::FilesFound: return filesFoundText(static_cast<std::size_t>(a.count));
        case K::Finishing: return "終了処理中 ... お待ち下さい";
        case K::Updating: return a.address + " - 更新中";
    }
    // Reached only by a value outside the listed kinds, which gives an empty text.
    return {};
}

std::string addressNoteText(const AddressNote& n) {
    using K = AddressNote::Kind;
    switch (n.kind) {
        case K::None: return {};
        case K::NotFound: return n.address + " が見つかりません。";
        case K::Unanalysable:
            // A failure text such as "(No Response)" brings its own brackets.
            if (n.detail.starts_with('(') && n.detail.ends_with(')')) return n.address + " は解析不能。" + n.detail;
            // A detail "timeout" gives "… は解析不能。(timeout)", while "(No Response)" is appended as
            // it is.
            return n.address + " は解析不能。(" + n.detail + ")";
        case K::Redirected: return n.address + " は " + n.detail + " にリダイレクトされています";
        case K::CheckingResource: return n.address + " を調べています ...";
        case K::HashingResource: return n.address + " のハッシュ値を計算しています ...";
        case K::ReadingResource: return n.address + " を読み込んでいます ...";
        case K::ResourceUnreadable: return n.address + " は解析不能";
    }
    return {};
}

std::string countText(CountedList list, std::size_t count) {
    return kCountLabels[static_cast<int>(list)] + std::to_string(count);
}

std::array<std::string, 5> countTexts(const ListCounts& c) {
    std::array<std::string, 5> out;
    // Entry i of the counts gets label i, so ListCounts must use the same order as kCountLabels.
    for (std::size_t i = 0; i < 5; ++i) out[i] = countText(static_cast<CountedList>(i), c[i]);
    return out;
}

std::array<std::string, 2> progressTexts(const CrawlProgress& p) {
    // p.over chooses the other wording for the same two numbers, finished first and queued second.
    if (p.over) return {"検査済み" + std::to_string(p.finished), "未検査" + std::to_string(p.queued)};
    return {"チェック済み" + std::to_string(p.finished), "残り" + std::to_string(p.queued)};
}

std::string filesFoundText(std::size_t files) { return std::to_string(files) + " 個のファイルを検出しました。"; }

std::string runNoticeText(RunOutcome outcome) {
    switch (outcome) {
    case RunOutcome::Stopped: return "探査ミッションを中断しました。\n\n（ユーザ選択による中断）";
    case RunOutcome::PageLimit: return "探査ミッションを中断しました。\n\n（ページ数の上限による中断）";
    case RunOutcome::Failed: return "探査ミッションを中断しました。\n\n（エラーによる中断）";
    // Completed leaves the switch and shares the completion text with any value not listed.
    case RunOutcome::Completed: break;
    }
    return "探査ミッションが完了しました。\n\n達成率100％";
}

std::string pageLimitText(long long limit) {
    // The limit is converted to int64 for groupThousands, and the text names the setting that
    // changes it.
    return "ページ数が上限の " + groupThousands(static_cast<std::int64_t>(limit)) +
           " に達したので探査を停止しました。上限は CORVX.ini の [options] max_pages で変えられます。";
}

std::string runFailedText(const std::string& failure) {
    return "探査を続けられなくなったため、中断しました。\n\n" + failure;
}

}  // namespace corvane
