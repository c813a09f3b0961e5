/*
 * Checks the status texts of a crawl against exact strings. It covers one line per activity kind,
 * which depends on whether the progress gauge is shown, and one line per address note. It also
 * covers the five list counts, the two progress labels and the notice at the end of a run. Each
 * row pairs one input with the whole expected string, so any change to wording or spacing fails on
 * that row.
 */
#include <gtest/gtest.h>

#include "views/crawl_status_texts.h"
#include "views/list_tab.h"

namespace corvane {
namespace {

using K = CrawlActivity::Kind;

// A default-constructed activity gives the empty line. The gauge flag changes only the
// AnalysisShare row: the share of 40 is appended only when the flag is false.
TEST(CrawlStatusTexts, EachActivityHasItsLine) {
    struct Case {
        CrawlActivity activity;
        bool gauge;
        const char* text;
    };
    const Case cases[] = {
        {{}, true, ""},
        {{.kind = K::Probing, .address = "http://a/"}, true, "http://a/ を調べています..."},
        {{.kind = K::Starting, .address = "http://a/"}, true, "http://a/ からの探査を開始しています ..."},
        {{.kind = K::SeekingEntry, .count = 3}, true, "エントリポイントを探しています...(3)"},
        {{.kind = K::Connecting, .address = "http://a/"}, true, "http://a/ に接続しています ..."},
        {{.kind = K::Reading, .address = "http://a/", .bytes = 2048}, true,
         "http://a/ からデータを読み込んでいます ... (2048bytes)"},
        {{.kind = K::Analysing, .address = "http://a/", .size = "99"}, true, "http://a/ (99bytes) を解析中 ..."},
        // The share goes into the line only while the gauge is hidden.
        {{.kind = K::AnalysisShare, .address = "http://a/", .size = "99", .share = 40}, true,
         "http://a/ (99bytes) を解析中 ..."},
        {{.kind = K::AnalysisShare, .address = "http://a/", .size = "99", .share = 40}, false,
         "http://a/ (99bytes) を解析中 ...(40 %完了)"},
        {{.kind = K::Analysed, .address = "http://a/"}, true, "http://a/ の解析完了"},
        {{.kind = K::Stopping}, true, "停止"},
        {{.kind = K::FolderStep, .text = "フォルダ"}, true, "フォルダ"},
        {{.kind = K::FilesFound, .count = 12}, true, "12 個のファイルを検出しました。"},
        {{.kind = K::Finishing}, true, "終了処理中 ... お待ち下さい"},
        {{.kind = K::Updating, .address = "site"}, true, "site - 更新中"},
    };
    // The expected text is streamed as the failure message, so a mismatch names its own row.
    for (const auto& c : cases) EXPECT_EQ(activityText(c.activity, c.gauge), c.text) << c.text;
}

TEST(CrawlStatusTexts, NotesCountsProgressAndEnd) {
    using N = AddressNote::Kind;
    // A default note gives the empty text. An Unanalysable reason is put in brackets unless it
    // already carries them, so a reason is never bracketed twice.
    const std::pair<AddressNote, const char*> notes[] = {
        {{}, ""},
        {{N::NotFound, "/x.html", {}}, "/x.html が見つかりません。"},
        {{N::Unanalysable, "http://a/", "time-out"}, "http://a/ は解析不能。(time-out)"},
        // A refused connection's text is bracketed already.
        {{N::Unanalysable, "http://a/", "(No Response)"}, "http://a/ は解析不能。(No Response)"},
        {{N::Redirected, "http://a/", "http://b/"}, "http://a/ は http://b/ にリダイレクトされています"},
        {{N::CheckingResource, "p.png", {}}, "p.png を調べています ..."},
        {{N::HashingResource, "p.png", {}}, "p.png のハッシュ値を計算しています ..."},
        {{N::ReadingResource, "p.css", {}}, "p.css を読み込んでいます ..."},
        {{N::ResourceUnreadable, "p.css", {}}, "p.css は解析不能"},
    };
    for (const auto& [note, text] : notes) EXPECT_EQ(addressNoteText(note), text);

    // The ListCounts fields map in order to pages, resources, external links, redirects and
    // errors. The distinct values 1 to 5 make a swapped field visible.
    EXPECT_EQ(countTexts(ListCounts{1, 2, 3, 4, 5}),
              (std::array<std::string, 5>{"ページ数 1", "リソース数 2", "外部リンク数 3", "リダイレクト数 4", "エラー数 5"}));
    // The fourth field only switches the wording of both labels. The third field (70) shows in
    // neither text.
    EXPECT_EQ(progressTexts({7, 3, 70, false}), (std::array<std::string, 2>{"チェック済み7", "残り3"}));
    EXPECT_EQ(progressTexts({7, 3, 70, true}), (std::array<std::string, 2>{"検査済み7", "未検査3"}));
    // Completed and Stopped share no second line, so the reason for the end is always spelled out.
    EXPECT_EQ(runNoticeText(RunOutcome::Completed), "探査ミッションが完了しました。\n\n達成率100％");
    EXPECT_EQ(runNoticeText(RunOutcome::Stopped), "探査ミッションを中断しました。\n\n（ユーザ選択による中断）");
    // A failure is never told as the user's stop.
    EXPECT_EQ(runNoticeText(RunOutcome::Failed), "探査ミッションを中断しました。\n\n（エラーによる中断）");
}

}  // namespace
}  // namespace corvane
