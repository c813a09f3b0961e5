/*
 * Gives a splitter's first pane its width in one of two ways. If the splitter is shown and has had
 * its resize, the width is applied at once. Otherwise a PendingWidth child watches the splitter's
 * resizes and applies it later. That watcher is found again by its object name, so repeated calls
 * reuse it and only change its width.
 */
#include "platform/ui/pane_width.h"

#include <QEvent>
#include <QSplitter>
#include <algorithm>

namespace corvane {
namespace {

void apply(QSplitter* splitter, int width) {
    QList<int> sizes = splitter->sizes();
    if (sizes.size() < 2) return;
    const int handles = splitter->handleWidth() * static_cast<int>(sizes.size() - 1);
    // At least 1, so a width larger than the splitter still leaves the other panes a positive
    // total.
    const int rest = std::max(1, splitter->width() - handles - width);
    // The other panes keep their shares of what is left.
    int others = 0;
    for (int i = 1; i < sizes.size(); ++i) others += sizes[i];
    // Example: splitter 1000 wide, handles 5, sizes 200, 300, 100 and width 250 give rest 740 and
    // sizes 250, 555, 185. If every other pane is at 0, rest is split evenly.
    for (int i = 1; i < sizes.size(); ++i) sizes[i] = others > 0 ? rest * sizes[i] / others : rest / int(sizes.size() - 1);
    sizes[0] = width;
    splitter->setSizes(sizes);
}

constexpr const char* kPendingName = "PendingFirstPaneWidth";

class PendingWidth : public QObject {
public:
    PendingWidth(QSplitter* splitter, int width) : QObject(splitter), width_(width) {
        setObjectName(QString::fromLatin1(kPendingName));
        splitter->installEventFilter(this);
    }
    void setWidth(int width) { width_ = width; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            auto* splitter = static_cast<QSplitter*>(watched);
            // The placeholder size of a widget not yet laid out is smaller.
            if (splitter->width() > width_) {
                apply(splitter, width_);
                // Removed right away as well as deleted later, so no further resize reaches it.
                // Returning false lets every resize through to the splitter.
                deleteLater();
                splitter->removeEventFilter(this);
            }
        }
        return false;
    }

private:
    int width_;
};

}  // namespace

void setFirstPaneWidth(QSplitter* splitter, int width) {
    if (!splitter || width <= 0) return;
    auto* pending = static_cast<PendingWidth*>(
        splitter->findChild<QObject*>(QString::fromLatin1(kPendingName), Qt::FindDirectChildrenOnly));
    if (splitter->isVisible() && !splitter->testAttribute(Qt::WA_PendingResizeEvent)) {
        // A watcher left from an earlier call is dropped, so that its width cannot override this
        // one at the next resize.
        delete pending;
        apply(splitter, width);
    } else if (pending) {
        pending->setWidth(width);
    } else {
        new PendingWidth(splitter, width);
    }
}

}  // namespace corvane
