#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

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
    bool offline = false; // every network request fails
};

enum class BrowserCommand {
    Copy, Cut, Paste, Delete, SelectAll, Unselect, Undo, Redo,
    Print, PageSetup, PrintPreview, SaveAs, SaveImage, Find,
    Refresh, Stop, Back, Forward
};

inline constexpr int kMaxCaptureSide = 16384;

enum class NavigationKind { Link, Typed, Form, BackForward, Reload, Redirect, Program, Other };

// A navigation of the top document about to start.
struct BrowserNavigation {
    std::string address;
    NavigationKind kind = NavigationKind::Other;
    std::string sourcePage;  // the document shown when it starts
};

struct BrowserCommandState {
    bool back = false;
    bool forward = false;
    bool busy = false;
    bool operator==(const BrowserCommandState&) const = default;
};

struct BrowserHistoryEntry {
    std::string title;
    std::string address;
};

// Where the pointer was when the context menu was asked for.
struct BrowserContext {
    std::string linkAddress;
    std::string imageAddress;  // resolved against the document
    std::string selectedText;
    bool editable = false;
    bool canPaste = false;
    int x = 0, y = 0;          // in the browser's own coordinates
};

struct BrowserCredentials {
    std::string userName;
    std::string password;
};

class Browser {
public:
    virtual ~Browser() = default;

    virtual void navigate(const NavigateRequest& request) = 0;
    // Shows a page the program wrote (UTF-8 HTML) under an internal address;
    // only such pages can give commands through their markers.
    virtual void writePage(const std::string& html) = 0;
    virtual void blank() = 0;
    virtual std::string currentAddress() const = 0;
    virtual std::string title() const = 0;

    virtual void setDownloadControl(const DownloadControl& control) = 0;
    virtual void command(BrowserCommand command) = 0;
    virtual BrowserCommandState commandState() const = 0;
    // Percent; the engine may refuse extremes: the value applied comes back.
    virtual int setZoom(int percent) = 0;
    // 0 (smallest) to 4 (largest); 2 is the engine's normal size.
    virtual void setTextSize(int size) = 0;
    virtual int textSize() const = 0;
    // The character set of pages that declare none; empty: detect it.
    virtual void setDefaultTextEncoding(const std::string& charset) = 0;
    // Runs a script on the current document; its result as text (empty
    // when missing) reaches `done` on the window thread.
    virtual void evaluate(const std::string& script, std::function<void(const std::string&)> done) = 0;
    // The document's source as the engine holds it.
    virtual void documentSource(std::function<void(const std::string&)> done) = 0;

    // Files of the shown document; `done` tells whether it was written.
    // The picture is the whole document as a JPEG, at most kMaxCaptureSide
    // pixels a side.
    virtual void savePage(const std::string& path, std::function<void(bool)> done) = 0;
    virtual void printToPdf(const std::string& path, std::function<void(bool)> done) = 0;
    virtual void saveImage(const std::string& path, std::function<void(bool)> done) = 0;

    // The travel log, nearest first, at most `limit` entries each way.
    virtual std::vector<BrowserHistoryEntry> backHistory(std::size_t limit) const = 0;
    virtual std::vector<BrowserHistoryEntry> forwardHistory(std::size_t limit) const = 0;
    // Negative steps go back.
    virtual void go(int steps) = 0;

    // The document's design mode: the page can be edited in place.
    virtual void setDesignMode(bool on) = 0;
    virtual bool designMode() const = 0;

    // Events; unset ones do nothing.
    std::function<void(const std::string& marker)> onInternalMarker;
    // Before every navigation of the top document: false cancels it.
    std::function<bool(const BrowserNavigation& navigation)> onBeforeNavigate;
    // A page asks for a new window, which is never opened: the owner decides
    // what becomes of the address.
    std::function<void(const std::string& address, bool userGesture)> onNewWindow;
    std::function<void(const std::string& address)> onDocumentComplete;
    // The top document failed: an HTTP status or the engine's negative code.
    std::function<void(const std::string& address, int status)> onNavigationError;
    std::function<void(const std::string& text)> onStatusText;
    std::function<void(int percent)> onProgress;
    std::function<void(const std::string& title)> onTitle;
    std::function<void(const BrowserCommandState& state)> onCommandState;
    // A server asks for credentials; nullopt gives up (the page shows the
    // server's answer).
    std::function<std::optional<BrowserCredentials>(const std::string& address)> onAuthentication;
    // The user asked for the context menu; unset: the engine's own.
    std::function<void(const BrowserContext& context)> onContextMenu;
};

}  // namespace corvane
