/*
 * Holds the fixed messages, captions and status texts that the finaliser and the loader show, as
 * constants. Small inline functions splice a name, folder, file stem or step count into the
 * matching message, so each message is built in one place.
 */
#pragma once
#include <string>
#include <string_view>

// The texts that the finaliser and the loader show, as the user sees them.
namespace corvane::loadtext {

// Finaliser.
inline constexpr std::string_view kFinalisePrefix = "サイトデータを作成しています...（";
// finaliseStep puts these around the count.
inline constexpr std::string_view kFinaliseSuffix = "）．．．";
// finaliseStep(3, 7) gives the prefix, then "3/7", then the suffix.
inline std::string finaliseStep(std::size_t n, std::size_t of) {
    return std::string(kFinalisePrefix) + std::to_string(n) + "/" + std::to_string(of) +
           std::string(kFinaliseSuffix);
}

// Reading the data files.
inline constexpr std::string_view kExpanding = " を展開しています...";
// Both of these begin with a space because they are appended to a file name, as loadSearchData
// does with "Search.cvz".
inline constexpr std::string_view kUpdating = " の内容を更新しています...";

// Questions and refusals before a load.
inline constexpr std::string_view kCheckRunning =
    "外部リンクのチェックを実行中です。\r\nチェック終了まで待つか、チェックを中止してください。";
inline constexpr std::string_view kInformationCaption = "情報";
inline constexpr std::string_view kConfirmCaption = "確認";
// showLoadError puts this caption on every load error box.
inline constexpr std::string_view kErrorCaption = "エラー";
// In this message and the two after it, the data name is placed between corner brackets.
inline std::string unsavedChanges(std::string_view name) {
    return "「" + std::string(name) + "」のデータが更新されています。\n上書きしますか？";
}
inline std::string alreadyOpen(std::string_view name) {
    return "「" + std::string(name) + "」は既に開かれています。\n開き直しますか？";
}
inline std::string noSuchData(std::string_view name) {
    return "「" + std::string(name) + "」に該当するデータが見つかりません。INI ファイルが書き変えられた可能性があります。";
}
// The folder path is inserted as given, with a space on each side.
inline std::string folderMissing(std::string_view folder) {
    return "フォルダ " + std::string(folder) + " が見つかりません。移動・削除・リネームされた可能性があります。";
}
// `stem` is "Path", "Icons", "Tree", "Links" ... "List".
inline std::string requiredMissing(std::string_view stem) {
    // The stem appears twice, once as "<stem>.cvz" and once as "<stem>.cvx", so
    // requiredMissing("Tree") names both Tree.cvz and Tree.cvx.
    return std::string(stem) + ".cvz または " + std::string(stem) +
           ".cvx が見つかりません。データを読み込むことができませんでした。";
}
// loadPages shows this when the list reads without error but holds no records, as distinct from
// kPagesFailed.
inline constexpr std::string_view kEmptyList = "List.cvx にはデータ内容がありません。データを読み込むことができませんでした。";

// Steps of the load.
inline constexpr std::string_view kLoading = "データを読み込んでいます...";
// The loader sets these texts one after another as the progress text: a "reading" text before each
// list and a "done" text after it.
inline constexpr std::string_view kPagesReading = "HTMLデータを読み込んでいます...";
inline constexpr std::string_view kPagesDone = "HTMLデータの読み込み完了...";
inline constexpr std::string_view kPagesFailed = "HTML データを読み込むことが出来ませんでした。";
inline constexpr std::string_view kResourcesReading = "リソースデータを読み込んでいます...";
inline constexpr std::string_view kResourcesDone = "リソースデータの読み込み完了...";
inline constexpr std::string_view kResourcesFailed = "BinList.cvx を読み込むことが出来ませんでした。";
inline constexpr std::string_view kOuterReading = "外部リンク一覧を読み込んでいます...";
inline constexpr std::string_view kOuterDone = "外部リンクデータの読み込み完了...";
inline constexpr std::string_view kOuterFailed = "OuterList.cvx を読み込むことが出来ませんでした。";
inline constexpr std::string_view kRedirectsReading = "リダイレクト一覧を読み込んでいます...";
inline constexpr std::string_view kRedirectsDone = "リダイレクト一覧の読み込み完了...";
inline constexpr std::string_view kRedirectsFailed = "Redirect.cvx を読み込むことが出来ませんでした。";
inline constexpr std::string_view kErrorsReading = "エラー一覧を読み込んでいます...";
inline constexpr std::string_view kErrorsDone = "エラー一覧の読み込み完了...";
inline constexpr std::string_view kErrorsFailed = "Error.cvx を読み込むことが出来ませんでした。";
inline constexpr std::string_view kDataFlow = "データフローを設定しています...";
inline constexpr std::string_view kTreeFailed = "Tree.cvx を読み込むことが出来ませんでした。";
inline constexpr std::string_view kLinksRestoring = "リンクデータを復元しています...";
// These name the .cvz files, since the link lists are read as compressed files.
inline constexpr std::string_view kLinksFailed = "Links.cvz を読み込むことが出来ませんでした。";
inline constexpr std::string_view kLinks2Failed = "Links2.cvz を読み込むことが出来ませんでした。";
// `stem` is "Links3" or "Links4".
inline std::string linkExpandFailed(std::string_view stem) {
    // These two append ".cvz" to the stem, while linkCompressFailed below uses the bare stem.
    return std::string(stem) + ".cvz の復元中にエラーが発生しました。リンクデータが正常に動作しない可能性があります。";
}
inline std::string linkReadFailed(std::string_view stem) {
    return std::string(stem) + ".cvz の読み込み中にエラーが発生しました。リンクデータが正常に動作しない可能性があります。";
}
inline std::string linkCompressFailed(std::string_view stem) {
    return std::string(stem) + " の圧縮に失敗しました。";
}
// Each stage of the search data (expanding, reading, compressing) has its own failure text.
inline constexpr std::string_view kSearchExpandFailed = "Search.cvz の展開に失敗しました。";
inline constexpr std::string_view kSearchReadFailed = "検索データを読み込めません。";
inline constexpr std::string_view kSearchCompressing = "検索データを圧縮しています...";
inline constexpr std::string_view kSearchCompressFailed = "検索データの圧縮に失敗しました。";

// Files that no Part gives a message for: the same form as the others.
inline std::string readFailed(std::string_view fileName) {
    // The file name is used as given, so the caller passes it with its extension, as loadMailLinks
    // does with "MA.cvx".
    return std::string(fileName) + " を読み込むことが出来ませんでした。";
}

// Status bar after a load.
inline constexpr std::string_view kCheckedCount = "検査済み";
inline constexpr std::string_view kUncheckedCount = "未検査";

}  // namespace corvane::loadtext
