#pragma once
#include <QWidget>

class QTextBrowser;

namespace corvane {

// The pop-up that shows a page's title, description, keywords or headings.
class MetadataPopup : public QWidget {
    Q_OBJECT
public:
    explicit MetadataPopup(QWidget* parent = nullptr);
    // Shows `html` (built by the engine, crawled text escaped) near `pointer`.
    void showAt(const QString& html, const QPoint& pointer, bool overFocusedCell);
    QString html() const;
    QTextBrowser* browser() const { return browser_; }

signals:
    // "titl:", "dsc:", "kwd:" or "h1tag:" with the heading's number.
    void sourceRequested(const QString& action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool ownWidget(QObject* object) const;
    QTextBrowser* browser_ = nullptr;
};

}  // namespace corvane
