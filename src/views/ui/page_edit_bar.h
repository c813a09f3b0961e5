#pragma once
#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/browser_widget.h"
#include "views/page_edit.h"

class QAction;
class QFontComboBox;
class QMenu;
class QSpinBox;
class QToolBar;
class QToolButton;

namespace corvane {

// The edit tool bars under the preview: they switch the browser's document
// into design mode, issue the editing commands on it and save it back over
// its local file. The owner places the bar and leaves the mode on every
// navigation; the bar never takes the browser's events for itself.
class PageEditBar : public QWidget {
    Q_OBJECT
public:
    explicit PageEditBar(BrowserWidget* browser, QWidget* parent = nullptr);

    void enter();
    // Also when the browser has already left design mode on its own.
    void leave();
    bool active() const { return active_; }

    // Runs a command of the table as its tool item does (values asked or
    // read from the fields).
    void trigger(const EditCommand& command);
    // "上書き保存".
    void save();

    // The item with this caption or hint, null when none (for the owner's
    // menus and for tests).
    QAction* action(const QString& captionOrHint) const;
    QToolButton* linkButton() const { return linkButton_; }
    QMenu* linkMenu() const { return linkMenu_; }
    QSpinBox* fontSizeField() const { return fontSize_; }
    QFontComboBox* fontBox() const { return fontBox_; }

    // How the user is asked; replaced by tests. nullopt: cancelled.
    std::function<std::optional<QColor>(const QString& title, const QColor& initial)> askColour;
    std::function<std::optional<QString>(const QString& title)> askAddress;
    std::function<void(const QString& text)> showError;

signals:
    void entered();
    void left();
    void sourceRequested(const QString& address);
    // The page is not a local file: the owner runs the browser's save-as.
    void saveAsRequested();
    void saved(const QString& path);

private:
    QToolBar* newToolBar(const QString& name);
    QAction* addCommand(QToolBar* bar, const EditCommand& command);
    void addLinkDropDown(QToolBar* bar);
    void run(const EditCommand& command, const std::string& value);
    void apply(const EditOutcome& outcome);
    void focusBrowser();
    void failSave(const QString& text);

    BrowserWidget* browser_;
    std::vector<QAction*> actions_;
    QAction* undo_ = nullptr;
    QAction* redo_ = nullptr;
    QAction* createLink_ = nullptr;
    QAction* unlink_ = nullptr;
    QToolButton* linkButton_ = nullptr;
    QMenu* linkMenu_ = nullptr;
    QSpinBox* fontSize_ = nullptr;
    QFontComboBox* fontBox_ = nullptr;
    QColor foreColour_ = Qt::black;
    QColor backColour_ = Qt::yellow;
    bool active_ = false;
};

}  // namespace corvane
