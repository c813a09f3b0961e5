/*
 * The strings are inline constexpr, so every file that includes this header shares one definition
 * of each. controlPrompt bundles one text and one caption with an icon and buttons into the
 * PromptRequest that a Prompter shows.
 */
#pragma once
#include <string>

#include "common/prompter.h"

// The questions and messages of starting and ending a crawl run.
namespace corvane {

inline constexpr const char* kCannotStartCaption = "探査を開始できません。";
inline constexpr const char* kLinkCheckRunningText =
    "外部リンクのチェック中です。チェック終了まで待つか、チェックを中止してください。";
inline constexpr const char* kPageRefreshRunningText =
    "サイト内ページのデータ更新中です。終了まで待つか、更新作業を中止してください。";
inline constexpr const char* kResourceRefreshRunningText =
    "リソース一覧のデータ更新中です。終了まで待つか、更新作業を中止してください。";
// The two literals join into one string, with a blank line between the paragraphs.
inline constexpr const char* kOfflineQuestion =
    "オフラインモードはインターネットサーバに接続せず、ＨＤＤ内のキャッシュからデータを読み込みます。\n\n"
    "そのためデータが完全に得られない場合があります。続けますか？";
inline constexpr const char* kNoHtmlCaption = "無効なスタートアドレス";
inline constexpr const char* kRedirectCaption = "リダイレクトを検出しました";
inline constexpr const char* kRedirectFailedText = "リクエストされた URL にはファイル実体がありませんでした。";
inline constexpr const char* kRedirectFailedCaption = "リダイレクトによるミッション失敗";
inline constexpr const char* kNoHtmlDataText = "HTML データを取得できませんでした。";
inline constexpr const char* kNoHtmlDataCaption = "無効なサイトデータ";
inline constexpr const char* kProgramTitle = "Corvane";

// A box of the run's start or end.
inline PromptRequest controlPrompt(std::string text, std::string caption, PromptIcon icon,
                                   PromptButtons buttons = PromptButtons::Ok) {
    // The buttons default to Ok, so a plain message needs only text, caption and icon. The strings
    // are moved into the request.
    return PromptRequest{std::move(text), std::move(caption), icon, buttons};
}

}  // namespace corvane
