/*
 * Holds the fixed texts of the save, list, rename, import and restore commands as inline
 * constants, so every including file shares one definition. Constants named Suffix or Middle are
 * fragments: callers put the opening bracket and a name or folder in front, as saveAs does with
 * "「" + name + kSavedSuffix.
 */
#pragma once

// The messages of saving, opening and managing saved site data.
namespace corvane::savedtext {

inline constexpr const char* kError = "エラー";
// Save as
inline constexpr const char* kUnusableName = "この名前は使用できません。";
inline constexpr const char* kUnusableNameCaption = "不適切な名前";
inline constexpr const char* kDuplicateName = "この名前は既に登録されています。別の名前を設定してください。";
inline constexpr const char* kDuplicateNameCaption = "登録済み";
inline constexpr const char* kSavedSuffix = "」を保存しました。";
inline constexpr const char* kSavedCaption = "保存成功";
// saveAs appends ": " and the failure reason; overwriteSave shows it alone.
inline constexpr const char* kSaveFailed = "データを保存できませんでした。";
inline constexpr const char* kUpdatedSuffix = "」のデータを更新しました。";
inline constexpr const char* kUpdatedCaption = "データ更新";
// Overwrite of the last run
inline constexpr const char* kNotInListSuffix = "」は保存済みデータリストにありません。";
// Used by overwriteSave when the last run names no data and no entry has its address.
inline constexpr const char* kLastRunNotSaved = "最後の探査のデータはどの保存済みデータにも属していません。";
// Used when more than one registered entry has the last run's start address.
inline constexpr const char* kLastRunAmbiguous = "最後の探査と開始アドレスが同じ保存済みデータが複数あります。";
// Save routine
inline constexpr const char* kReplaceQuestionSuffix = "」を現在のデータで置き換えますか？";
inline constexpr const char* kCopying = "ファイルをコピーしています．．．";
// overwriteSave puts the temporary folder's path between this and kFolderMissingSuffix when no run
// description is there.
inline constexpr const char* kFolderMissingPrefix = "フォルダ ";
inline constexpr const char* kFolderMissingSuffix = " が見つかりません。";
inline constexpr const char* kPreparing = "保存の準備をしています。お待ちください...";
inline constexpr const char* kMakingSuffix = " を生成しています...";
inline constexpr const char* kSearchCompressFailed = "検索データの圧縮に失敗しました。";
inline constexpr const char* kSavingPages = "HTML データを保存しています．．．";
inline constexpr const char* kSavingResources = "リソース一覧を保存しています．．．";
inline constexpr const char* kSavingExternalLinks = "外部リンク一覧を保存しています．．．";
inline constexpr const char* kSavingErrors = "エラー一覧を保存しています．．．";
inline constexpr const char* kMakingListSuffix = " を生成しています．．．";
inline constexpr const char* kCompleting = "保存を完了中．．．";
inline constexpr const char* kResumeFiles = "サイトデータを作成しています...";
// List dialog
inline constexpr const char* kNoData = "登録データがありません。";
inline constexpr const char* kSelectData = "データを選択して下さい。";
inline constexpr const char* kNotRegistered = "未登録";
inline constexpr const char* kExportable = "このデータのエクスポート：　可能";
inline constexpr const char* kNotExportable = "このデータのエクスポート：　不可";
inline constexpr const char* kDeleteOneQuestionSuffix = "」とフォルダ内のすべてのファイルを削除してもよろしいですか?";
inline constexpr const char* kDeleteManyQuestion = "これらのフォルダとフォルダ内のすべてのファイルを削除してもよろしいですか?";
// It starts with a closing quote mark, so the caller supplies the opening mark and the folder. The
// embedded carriage return and line feed start a second line.
inline constexpr const char* kDeleteFailedSuffix =
    "”を削除できませんでした。フォルダ内のファイルが別のアプリケーションによって開かれている可能性があります。\r\n"
    "その場合は、ファイルを閉じてから再度実行してください。";
inline constexpr const char* kDeleteFailedCaption = "失敗";
// Renamer
inline constexpr const char* kRenameCaption = "登録データの変更";
inline constexpr const char* kWarningCaption = "警告";
// The backslash and double quote are escaped in the literal; the full-width spaces only lay the
// list out.
inline constexpr const char* kForbiddenCharacters =
    "ファイル名には次の文字は使えません：\n　　　　　　:　\\　?　*　<　>　\"　|";
inline constexpr const char* kFolderTaken = "既に登録済みのデータ名です。別の名前を使用して下さい。";
inline constexpr const char* kNameTakenSuffix = "」は既に登録済みのデータ名です。別の名前を使用して下さい。";
inline constexpr const char* kNameTakenCaption = "この名前は使用できません";
inline constexpr const char* kRenameFailed = "登録データの変更に失敗しました：";
inline constexpr const char* kTargetTaken = "既に登録済みです。別のディレクトリを選択して下さい。";
inline constexpr const char* kMoved = "保存先を変更しました";
// Import
inline constexpr const char* kBackupOnlySuffix = "」はバックアップ専用です。登録できません。";
inline constexpr const char* kBackupOnlyCaption = "登録不可";
inline constexpr const char* kImportTakenSuffix = "」はすでに登録済みです。別のデータを選ぶか、データ名を変更してください。";
inline constexpr const char* kImportTakenCaption = "登録済みです";
// Import and Save as into the folder of another entry: "フォルダ“" + folder + middle + name + suffix.
inline constexpr const char* kFolderInUseMiddle = "”は登録済みの「";
inline constexpr const char* kFolderInUseSuffix = "」のデータが使用しています。別のフォルダを選んでください。";
// Save as into a folder that already holds files of site data.
inline constexpr const char* kDataFilesPresentMiddle = "”には既にサイトデータのファイル「";
// The \n puts the overwrite question on its own line; saveAs asks it with No as the default.
inline constexpr const char* kDataFilesPresentSuffix = "」などがあります。\n上書きしますか？";
// Restore menu
inline constexpr const char* kOpenList = "データリストを開く(&D)";
inline constexpr const char* kLastRun = "最後に探査を実行した未登録のサイトデータ(&L)";
inline constexpr const char* kRunDate = "実施日時:";
inline constexpr const char* kUnknownDate = "不明";
inline constexpr const char* kStartAddress = "開始アドレス： ";

}  // namespace corvane::savedtext
