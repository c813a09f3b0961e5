/*
 * Formats the link check's status-bar texts: a progress fraction, the address being connected to,
 * and one fixed sentence per FTP check step with the step's text set into it.
 */
#include "views/link_check_texts.h"

namespace corvane {

std::string linkCheckProgressText(std::size_t number, std::size_t total) {
    return std::to_string(number) + "/" + std::to_string(total);
}

std::string linkCheckConnectingText(std::string_view shownAddress) {
    return "接続中：" + std::string(shownAddress);
}

std::string ftpCheckStepText(const FtpCheckStep& step) {
    switch (step.kind) {
    case FtpCheckStep::Kind::Connecting: return "ホスト " + step.text + " に接続中...";
    case FtpCheckStep::Kind::CannotConnect: return "ホスト " + step.text + " に接続できません";
    case FtpCheckStep::Kind::Connected: return "ホスト " + step.text + " に接続しました。情報を取得しています...";
    case FtpCheckStep::Kind::FolderRefused: return "ディレクトリ " + step.text + " に移動できません";
    case FtpCheckStep::Kind::FileMissing: return "ファイル " + step.text + " が見つかりません";
    case FtpCheckStep::Kind::FolderMissing: return "ディレクトリ " + step.text + " が見つかりません";
    }
    // A kind outside the cases above falls back to the step's own text.
    return step.text;
}

std::string uncheckedLinksText(long long count) { return "未チェック " + std::to_string(count); }

}  // namespace corvane
