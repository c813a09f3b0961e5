#pragma once
#include <functional>
#include <string>
#include <string_view>

// What the start command makes of the text of the address box before it
// normalises and probes it.
namespace corvane {

inline constexpr const char* kProtocolRefusedText =
    "指定されたプロトコルは使えません。\nhttp または https で始まる URL を指定して下さい。";
inline constexpr const char* kProtocolRefusedCaption = "URL エラー";
inline constexpr const char* kEmptyAddressText = "探査を開始する URL を入力して下さい。";
inline constexpr const char* kCorrectionQuestion = "入力された URL に無効な構文が見つかりました。\n\n自動補正しますか？";

enum class StartAddressVerdict {
    Empty,           // nothing typed: refused with a message
    Ignore,          // a bare scheme: the command does nothing
    RefuseProtocol,  // a scheme other than http and https
    Correct,         // `address` is the proposed correction, asked for unless switched off
    Accept,          // `address` is the text to go on with
    NotFound,        // neither a web address nor an existing local file
};

struct StartAddressCheck {
    StartAddressVerdict verdict = StartAddressVerdict::Accept;
    // The trimmed text (Ignore, RefuseProtocol, NotFound), the correction
    // (Correct) or the text to use (Accept).
    std::string address;
    // The text the box holds when the correction is refused.
    std::string uncorrected;
    // A doubled scheme: after the correction the command ends and the user
    // starts again.
    bool endsCommand = false;
};

// Tells whether a local path names an existing file or folder.
using LocalFileTest = std::function<bool(const std::string&)>;
bool localFileExists(const std::string& path);

// Trims, decodes escapes of a text that is no web address, and sorts out
// bare schemes, refused protocols, doubled schemes, misspelt schemes,
// "file://" prefixes and local paths.
StartAddressCheck checkStartAddress(std::string_view boxText, const LocalFileTest& exists = localFileExists);

// "ファイル " + path + " が見つかりません。"
std::string fileNotFoundText(std::string_view address);

}  // namespace corvane
