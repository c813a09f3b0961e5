#pragma once
#include <QPersistentModelIndex>
#include <string>

#include "views/ui/site_list_view.h"

class QCheckBox;

namespace corvane {

class MetadataPopup;

// "サイト内ページ".
class PageListView : public SiteListView {
    Q_OBJECT
public:
    explicit PageListView(QWidget* parent = nullptr);
    // Selects the page with this stored address (a folder address also
    // finds its default document); false when there is none.
    bool selectAddress(const std::string& address);
    bool searchDown() override;
    bool searchUp() override;
    // "メタ・ディスクリプション等を表示": the three metadata columns and the pop-up.
    void setMetadataShown(bool on);
    bool metadataShown() const;
    QCheckBox* metadataBox() const { return metadataBox_; }
    MetadataPopup* popup() const { return popup_; }
    void hidePopup();
    // The copy command of the focused cell.
    void copyFocused();

signals:
    // The pop-up's "ソースで確認する": the page and what to select in its source.
    void sourceRequested(const QString& address, const QString& action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void fillMenu(QMenu& menu) override;

private:
    // Holding Shift hides the pop-up.
    void pointerMoved(const QPoint& pos, Qt::KeyboardModifiers modifiers);
    QCheckBox* metadataBox_ = nullptr;
    MetadataPopup* popup_ = nullptr;
    QPersistentModelIndex popupCell_;
};

}  // namespace corvane
