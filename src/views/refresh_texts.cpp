/*
 * Builds the Japanese strings shown during and after a page or resource refresh: the closing
 * report, its title, and the progress and status panel lines. Each function only formats its
 * arguments and keeps no state.
 */
#include "views/refresh_texts.h"

namespace corvane {

std::string refreshReportText(const RefreshReport& report, bool savedDataOpen) {
    std::string text = report.list == RefreshList::Pages ? "サイト内ページの更新が完了しました。\r\n"
                                                         : "サイト内リソースの更新が完了しました。\r\n";
    // Removed folders are reported only together with moved files; folders removed with no file
    // moved fall through to the line saying no errors were found.
    if (report.filesMoved > 0 && report.foldersRemoved > 0)
        text += std::to_string(report.filesMoved) + "個のファイルをエラー一覧に移動し、" +
                std::to_string(report.foldersRemoved) + "個のフォルダを削除しました。\r\n";
    else if (report.filesMoved > 0)
        text += std::to_string(report.filesMoved) + "個のファイルをエラー一覧に移動しました。\r\n";
    else
        text += "データ内にエラーは見つかりませんでした。\r\n";
    text += "ファイル一覧の表示を更新するには、";
    text += savedDataOpen ? "サイトデータを上書き保存し、読み込み直してください。"
                          : "サイトデータに名前を付けて保存し、開き直してください。";
    return text;
}

std::string refreshReportTitle(RefreshList list) {
    return list == RefreshList::Pages ? "サイト内ページの更新結果" : "全リソース情報の更新結果";
}

// Both counts are printed as given; number 3 of total 120 gives "更新中 (3/120)".
std::string refreshProgressText(std::size_t number, std::size_t total) {
    return "更新中 (" + std::to_string(number) + "/" + std::to_string(total) + ")";
}

std::string refreshAskingText(const std::string& address) {
    return address + " の情報を取得しています。（Esc キーで中止)";
}

std::string refreshEndPhaseText(int phase) {
    return "処理が終了するまでお待ちください(" + std::to_string(phase) + "/3)...";
}

}  // namespace corvane
