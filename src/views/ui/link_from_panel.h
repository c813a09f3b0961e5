#pragma once
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QListWidget;
class QMenu;
class QPushButton;

namespace corvane {

// The pages that link to an address, as the link-from panels show them.
struct LinkFromPanelRow {
    std::string address;    // display form
    bool redirect = false;  // the page redirects to the address
    std::string encoded;    // the address as the link data holds it; empty: as shown
};
struct LinkFromPanelRows {
    std::vector<LinkFromPanelRow> entries;
    std::string message;  // set when the lookup failed: the panel's only entry
};
using LinkFromLookup = std::function<LinkFromPanelRows(const std::string& address)>;

// "リンク元一覧": the list of linking pages beside a list.
class LinkFromPanel : public QWidget {
    Q_OBJECT
public:
    explicit LinkFromPanel(bool colourRedirects, QWidget* parent = nullptr);
    void show(const LinkFromPanelRows& result);
    void clear();
    QListWidget* list() const { return list_; }
    QPushButton* copyButton() const { return copy_; }
    QPushButton* openButton() const { return open_; }

    // The panel's menu over the selected entry; the caller owns it.
    QMenu* makeMenu();

signals:
    // The preview and the source view answer these; addresses in encoded form.
    void openRequested(const QString& address);
    void sourceSearchRequested(const QString& address);
    // A redirect origin of the external-link panel: show its redirect row.
    void redirectRequested(const QString& address);

private:
    void updateButtons();
    QString selectedAddress() const;
    bool selectedIsRedirect() const;

    bool colourRedirects_;
    bool failed_ = false;
    QListWidget* list_ = nullptr;
    QPushButton* open_ = nullptr;
    QPushButton* search_ = nullptr;
    QPushButton* copy_ = nullptr;
};

}  // namespace corvane
