#pragma once
#include <string_view>

// The fixed texts of the site search: its tab, the build window, the
// questions and the messages.
namespace corvane::searchtext {

inline constexpr std::string_view kTabCaption = "全文検索";
inline constexpr std::string_view kMenuItem = "サイト内検索(&S)";
inline constexpr std::string_view kSearchSelection = "この語を検索する(&S)";

// The build window and its progress.
inline constexpr std::string_view kBuildWindowCaption = "データベースを作成中...";
inline constexpr std::string_view kBuildFirstLine = "検索を高速化するために、データ";
inline constexpr std::string_view kBuildSecondLine = "ベースを作成しています...";
inline constexpr std::string_view kCancelButton = "ｷｬﾝｾﾙ(&C)";
inline constexpr std::string_view kBuildingCaption = "検索データベースを作成しています。しばらくお待ち下さい...";

// Questions and messages.
inline constexpr std::string_view kConfirmTitle = "確認";
inline constexpr std::string_view kCancelQuestion =
    "データベースの作成を中止するとサイト内全文検索を利用できません。よろしいですか？";
inline constexpr std::string_view kBuildQuestion =
    "このサイトの検索データベースがありません。\n検索を実行するためにデータベースを作成しますか？";
inline constexpr std::string_view kSearchFailed = "全文検索を実行できませんでした。";
inline constexpr std::string_view kDeclinedTitle = "検索中止";
inline constexpr std::string_view kInvalidTitle = "データベースが無効";
inline constexpr std::string_view kMalformedTitle = "エラー";

// The caption area and the status bar.
inline constexpr std::string_view kEnterWord = "検索する語を入れて下さい。";
inline constexpr std::string_view kSearching = "検索中 ...";
inline constexpr std::string_view kDone = "完了";

// Hints while pointing at the page's links.
inline constexpr std::string_view kTopHint = "ページトップに戻ります。";
inline constexpr std::string_view kHelpHint = "ヘルプを表示します";

// Never contacted: the form's action and the prefix that marks a local
// hit, both recognised by the search page's navigation handler.
inline constexpr std::string_view kFormAction = "http://search.corvane.invalid/query";
inline constexpr std::string_view kLocalHitPrefix = "http://local.corvane.invalid";

}  // namespace corvane::searchtext
