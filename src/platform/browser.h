#pragma once
#include <functional>
#include <string>

// The embedded browser as the windows use it: the preview, the start tab,
// reports and tool windows. One implementation runs on the platform's web
// engine; tests use a light one. The document model is read
// asynchronously: callers pass a callback that runs on the window thread.
namespace corvane {

struct NavigateRequest {
    std::string address;
    std::string userAgent;  // empty: the engine's own
    std::string referer;
    std::string postData;   // sent as application/x-www-form-urlencoded when not empty
};

// What the next navigations may load.
struct DownloadControl {
    bool images = true;
    bool scripts = true;
    bool plugins = true;  // Java, ActiveX, videos and background sounds
    bool silent = false;  // no dialogs of the page (alerts, confirms, prompts)
    bool offline = false;
};

enum class BrowserCommand { Copy, SelectAll, Print, Refresh, Stop, Back, Forward };

class Browser {
public:
    virtual ~Browser() = default;

    virtual void navigate(const NavigateRequest& request) = 0;
    // Shows a page the program wrote (UTF-8 HTML) under an internal address;
    // only such pages can give commands through their markers.
    virtual void writePage(const std::string& html) = 0;
    virtual void blank() = 0;
    virtual std::string currentAddress() const = 0;

    virtual void setDownloadControl(const DownloadControl& control) = 0;
    virtual void command(BrowserCommand command) = 0;
    virtual void setZoom(int percent) = 0;
    // Runs a script on the current document; its result as text (empty
    // when missing) reaches `done` on the window thread.
    virtual void evaluate(const std::string& script, std::function<void(const std::string&)> done) = 0;

    // Events; unset ones do nothing.
    std::function<void(const std::string& marker)> onInternalMarker;
    // Before an ordinary navigation of the top document: false cancels it.
    std::function<bool(const std::string& address)> onBeforeNavigate;
    std::function<void(const std::string& address)> onDocumentComplete;
    std::function<void(const std::string& address)> onNavigationError;
    std::function<void(const std::string& text)> onStatusText;
    std::function<void(int percent)> onProgress;
    std::function<void(const std::string& title)> onTitle;
};

}  // namespace corvane
