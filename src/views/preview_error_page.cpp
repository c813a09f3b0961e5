/*
 * Builds the HTML page that the preview shows in place of a failed top document, and decides how
 * each failed navigation is handled. previewErrorPage escapes the address, prints the status and
 * appends the text from previewErrorExplanation. navigationErrorAction ignores a 200. It turns a
 * first 401 into one retry with a Basic authorization value, but only when the stored user name
 * and password are both set and the address is same-origin with the start address. Every other
 * status shows the page.
 */
#include "views/preview_error_page.h"

#include "common/base64.h"
#include "common/html_escape.h"
#include "crawl/http_fetch.h"

namespace corvane {

// Six codes get one line each. Any other value, a negative engine code included, falls through to
// the general checklist, which carries its own UL markup and is inserted into the page as it
// stands.
std::string previewErrorExplanation(int status) {
    switch (status) {
    case 400: return "このエラーコードは、HTTP リクエストが不正と見なされたときにサーバから返されます。(400 Bad Request)\n";
    case 401:
        return "このエラーコードは、HTTP 基本認証が必要なウェブページに有効なユーザ名とパスワードを送信しなかったときに"
               "サーバから返されます。(401 Unauthorized)\n";
    case 403:
        return "このエラーコードは、サーバが要求されたオブジェクトへのアクセスを拒否しているときにサーバから返されます。"
               "(403 Forbidden)\n";
    case 404:
        return "このエラーコードは、要求されたオブジェクトが存在しないか、削除されたときにサーバから返されます。"
               "(404 Not Found)\n";
    case 405:
        return "このエラーコードは、要求されたメソッドをサーバが許可しなかったときにサーバから返されます。"
               "(405 Method Not Allowed)\n";
    case 500:
        return "このエラーコードは、サーバ内部でエラーが発生している場合にサーバから返されます。"
               "(500 Internal Server Error)\n";
    default: break;
    }
    return "HTTP リクエストされたアドレスにアクセスすることができませんでした。以下の点をチェックして下さい。\n"
           "<UL>\n"
           "<LI>インターネットへの接続が設定されていないか、接続障害の可能性があります。\n"
           "お使いの WWW ブラウザなどで接続テストして下さい。\n"
           "<LI>リクエスト先のサーバに何らかの障害が生じているか、メンテナンス中の場合があります。\n"
           "この場合は機会をあらためて再度テストして下さい。\n"
           "<LI>何らかのタイミングにより DNS エラーを生じたかも知れません。\n"
           "この場合は再度 HTTP リクエストを送ることにより正常にアクセスできる場合があります。\n"
           "<LI>ファイアーウォール・ソフトをお使いの場合、Corvane によるインターネットへの接続をブロックする設定になっていないか、"
           "お確かめ下さい。\n"
           "<LI>接続に問題がない場合、指定されたサーバが存在しない可能性があります。\n"
           "もう一度 URL を確認して下さい。\n"
           "</UL>\n";
}

std::string previewErrorPage(std::string_view failedAddress, int status) {
    // Served as UTF-8 like every page the program writes, so the charset says so.
    std::string page =
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
        "<HTML lang=\"ja\">\n"
        "<HEAD>\n"
        "<META http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"
        "<META http-equiv=\"Content-Style-Type\" content=\"text/css\">\n"
        "<TITLE>HTTP エラー</TITLE>\n"
        "<STYLE type=\"text/css\">\n"
        "<!--\n"
        "BODY {color: #ffffff;line-height: 130%; background-color: #000033; font-family:ＭＳ Ｐゴシック;font-size: 90%; "
        "margin: 10pt;}\n"
        "A {color: aqua;text-decoration:none;}\n"
        "-->\n"
        "</STYLE>\n"
        "</HEAD>\n"
        "<BODY>\n"
        "<H2>HTTP エラー</H2>\n";
    // The address is the only outside text on the page, so it alone is escaped.
    page += "<P>" + htmlEscape(failedAddress) + "</P>\n";
    // Printed as a decimal, so a negative status keeps its minus sign.
    page += "エラーコード：<STRONG>" + std::to_string(status) + "</STRONG><BR>\n";
    page += previewErrorExplanation(status);
    page += "<P>Corvane</P>\n</BODY>\n</HTML>\n";
    return page;
}

NavigationErrorAction navigationErrorAction(int status, std::string_view failedAddress,
                                            const PreviewCredentials& credentials, bool alreadyRetried) {
    using Kind = NavigationErrorAction::Kind;
    if (status == 200) return {Kind::Ignore, {}};
    // All of these conditions must hold for a retry. A second 401, an empty user name or password,
    // or a failed sameOrigin check ends at the error page, so the stored pair is never sent twice.
    if (status == 401 && !alreadyRetried && !credentials.userName.empty() && !credentials.password.empty() &&
        sameOrigin(std::string(failedAddress), credentials.startAddress))
    {
        // Example: user "a" and password "b" encode "a:b", giving "Basic YTpi".
        NavigationErrorAction retry{Kind::RetryWithAuthorization, "Basic "};
        retry.authorization += base64Encode(credentials.userName + ":" + credentials.password);
        return retry;
    }
    return {Kind::ShowErrorPage, {}};
}

}  // namespace corvane
