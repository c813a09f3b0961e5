#pragma once
#include <QWidget>
#include <string>

#include "platform/ui/browser_widget.h"

namespace corvane {

// The small always-on-top viewer of movies in the site; one for the run,
// made on first use.
class MediaWindow : public QWidget {
    Q_OBJECT
public:
    explicit MediaWindow(BrowserWidget* browser, QWidget* parent = nullptr);
    BrowserWidget* browser() const { return browser_; }
    void showMovie(const std::string& address);

private:
    BrowserWidget* browser_;
};

}  // namespace corvane
