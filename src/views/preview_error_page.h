#pragma once
#include <string>
#include <string_view>

// What the preview shows when the top document fails to load, and the one
// retry with stored credentials that a 401 earns.
namespace corvane {

inline constexpr std::string_view kErrorPageTitle = "HTTP エラー";

// The explanation lines for a status (an HTTP code or the engine's own
// negative code); 401 reads as a plain 401 here.
std::string previewErrorExplanation(int status);

// The whole page, lines ended by LF; the address is escaped.
std::string previewErrorPage(std::string_view failedAddress, int status);

struct PreviewCredentials {
    std::string startAddress;
    std::string userName;
    std::string password;
};

struct NavigationErrorAction {
    enum class Kind { Ignore, RetryWithAuthorization, ShowErrorPage };
    Kind kind = Kind::ShowErrorPage;
    std::string authorization;  // "Basic " + Base64 of user ":" password
};

// A 401 is retried once with the stored pair, and only towards the start
// address's scheme, host and port; a second 401 ends in the page.
NavigationErrorAction navigationErrorAction(int status, std::string_view failedAddress,
                                            const PreviewCredentials& credentials, bool alreadyRetried);

}  // namespace corvane
