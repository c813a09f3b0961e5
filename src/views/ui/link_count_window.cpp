/*
 * Shows the link-count window: a table model over LinkCountRow values whose cell texts, colours
 * and fonts are made on demand from each column's info, and a dialog that runs countLinks, fills
 * the model and offers CSV export. run blocks inside countLinks and pumps events from its progress
 * callback, so Esc or a close request can set stopRequested_. A close during a run is deferred
 * through closePending_ and replayed when run returns. Sorting reorders the rows in place and
 * remaps the views' persistent indexes by each row's source number.
 */
#include "views/ui/link_count_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColor>
#include <QDir>
#include <QFileDialog>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QVBoxLayout>
#include <filesystem>

#include "common/error.h"

namespace corvane {
namespace {

// Converts using the view's explicit size, so the text need not be null-terminated.
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Maps column numbers to LinkCountColumn by value; headerData and sort check the range first, and
// data relies on the index being valid.
LinkCountColumn columnOf(int c) { return static_cast<LinkCountColumn>(c); }

}  // namespace

LinkCountTableModel::LinkCountTableModel(const SiteModel& model, QObject* parent)
    : QAbstractTableModel(parent), model_(model) {}

void LinkCountTableModel::setRows(std::vector<LinkCountRow> rows) {
    // The reset pair makes attached views drop their current item and selection and reread every
    // row.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int LinkCountTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int LinkCountTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kLinkCountColumns;
}

QVariant LinkCountTableModel::data(const QModelIndex& index, int role) const {
    // An invalid index or a row past the end yields an empty variant, which views treat as no
    // data.
    if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
    const auto column = columnOf(index.column());
    const auto info = linkCountColumnInfo(column);
    switch (role) {
        case Qt::DisplayRole:
            return q(linkCountCellText(model_, rows_[static_cast<std::size_t>(index.row())], column));
        case Qt::ToolTipRole:
            // Rich text with the cell escaped: an address cannot bring markup.
            return QStringLiteral("<qt>") +
                   q(linkCountCellText(model_, rows_[static_cast<std::size_t>(index.row())], column)).toHtmlEscaped() +
                   QStringLiteral("</qt>");
        case Qt::TextAlignmentRole:
            // Every cell is vertically centred; the column's rightAligned flag picks the
            // horizontal side.
            return QVariant::fromValue(Qt::Alignment(Qt::AlignVCenter) |
                                       (info.rightAligned ? Qt::AlignRight : Qt::AlignLeft));
        case Qt::ForegroundRole:
            // A selected row keeps the highlight text colour: the view
            // draws selected text with its palette, not with this role.
            switch (info.tone) {
                case LinkCountTone::Blue:
                case LinkCountTone::BlueBold: return QColor(Qt::blue);
                case LinkCountTone::Red: return QColor(Qt::red);
                // Other tones return an empty variant, so the view keeps its default text colour.
                default: return {};
            }
        case Qt::FontRole:
            // Both BlueBold and Bold get a bold font; BlueBold gets its blue from the foreground
            // role above.
            if (info.tone == LinkCountTone::BlueBold || info.tone == LinkCountTone::Bold) {
                QFont f;
                f.setBold(true);
                return f;
            }
            return {};
        default: return {};
    }
}

QVariant LinkCountTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal headers carry text; the window hides the vertical header anyway.
    if (orientation != Qt::Horizontal || section < 0 || section >= kLinkCountColumns) return {};
    const auto info = linkCountColumnInfo(columnOf(section));
    if (role == Qt::DisplayRole) return q(info.title);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignVCenter) | (info.rightAligned ? Qt::AlignRight : Qt::AlignLeft));
    return {};
}

// Remembers each persistent index (the view's current item and selection) by its row's source
// number, sorts the rows, then moves each index to the row now holding that source, keeping its
// column.
void LinkCountTableModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= kLinkCountColumns) return;
    // The layout signals bracket the reorder so views hold off and accept updated persistent
    // indexes; the hint says only row order changes.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<std::size_t> sourceOf;
    for (const auto& i : before) sourceOf.push_back(rows_[static_cast<std::size_t>(i.row())].source);
    sortLinkCountRows(model_, rows_, columnOf(column), order == Qt::AscendingOrder);
    if (!before.isEmpty()) {
        // Sources are unique per run, so each row is found by its source.
        std::vector<int> rowOf(model_.linkSources.size() + 1, -1);
        for (std::size_t r = 0; r < rows_.size(); ++r)
            if (rows_[r].source < rowOf.size()) rowOf[rows_[r].source] = static_cast<int>(r);
        QModelIndexList after;
        for (int k = 0; k < before.size(); ++k) {
            const std::size_t s = sourceOf[static_cast<std::size_t>(k)];
            // A source that is no longer found maps to an invalid index, which drops that
            // persistent index.
            after.push_back(s < rowOf.size() && rowOf[s] >= 0 ? index(rowOf[s], before[k].column()) : QModelIndex());
        }
        changePersistentIndexList(before, after);
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

LinkCountWindow::LinkCountWindow(const SiteModel& model, QWidget* parent)
    : QDialog(parent, Qt::Window), model_(model) {
    // With the Qt::Window flag the dialog is a top-level window, and closing it deletes it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(q(kLinkCountTitle));

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    // The legend labels come first; the stretch pushes the checkbox and buttons to the right edge.
    for (const auto legend : kLinkCountLegend) top->addWidget(new QLabel(q(legend), this));
    top->addStretch();
    duplicates_ = new QCheckBox(q(kLinkCountDuplicatesCaption), this);
    duplicates_->setChecked(true);
    top->addWidget(duplicates_);
    runButton_ = new QPushButton(q(kLinkCountRunCaption), this);
    csvButton_ = new QPushButton(q(kLinkCountCsvCaption), this);
    // CSV stays disabled until a run leaves rows in the table.
    csvButton_->setEnabled(false);
    // With autoDefault off, a focused button does not become the dialog's default, so Enter does
    // not press Run or CSV.
    runButton_->setAutoDefault(false);
    csvButton_->setAutoDefault(false);
    top->addWidget(runButton_);
    top->addWidget(csvButton_);
    layout->addLayout(top);

    table_ = new LinkCountTableModel(model, this);
    view_ = new QTableView(this);
    view_->setModel(table_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSortingEnabled(true);
    view_->horizontalHeader()->setSortIndicatorShown(true);
    // Section -1 clears the indicator, so no header claims an order the rows do not have.
    view_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    view_->verticalHeader()->hide();
    // Each row is the font height plus 4 pixels tall.
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 4);
    view_->setWordWrap(false);
    for (int c = 0; c < kLinkCountColumns; ++c) view_->setColumnWidth(c, linkCountColumnInfo(columnOf(c)).width);
    // The filter sees Home, End and Esc before the table view handles them.
    view_->installEventFilter(this);
    layout->addWidget(view_, 1);

    status_ = new QLabel(this);
    status_->setTextFormat(Qt::PlainText);
    layout->addWidget(status_);
    resize(980, 520);

    connect(runButton_, &QPushButton::clicked, this, &LinkCountWindow::run);
    connect(csvButton_, &QPushButton::clicked, this, &LinkCountWindow::saveCsv);
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &LinkCountWindow::showSelection);
    // setRows resets the model; after each reset the selection connection is requested again, and
    // UniqueConnection makes this a no-op when it already exists.
    connect(table_, &QAbstractItemModel::modelReset, this, [this] {
        connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                &LinkCountWindow::showSelection, Qt::UniqueConnection);
    });
    connect(view_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        const auto& rows = table_->rows();
        if (!i.isValid() || i.row() >= static_cast<int>(rows.size())) return;
        // A row's source is an index into the model's link-source list; an index past its end
        // emits nothing.
        const std::size_t s = rows[static_cast<std::size_t>(i.row())].source;
        if (s < model_.linkSources.size()) emit sourceRequested(q(model_.linkSources[s]));
    });
}

QString LinkCountWindow::statusText() const { return status_->text(); }

void LinkCountWindow::run() {
    // Guards against reentry, since processEvents inside the count can deliver another call.
    if (running_) return;
    running_ = true;
    stopRequested_ = false;
    runButton_->setEnabled(false);
    csvButton_->setEnabled(false);
    // Clears old rows before counting so they are not shown during the run.
    table_->setRows({});
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int shown = 0;
    // The callback gets a step number; the status text changes only when the step changes, and
    // returning false asks countLinks to stop.
    const LinkCountRun result = countLinks(model_, duplicates_->isChecked(), [&](int step) {
        if (step != shown) {
            shown = step;
            status_->setText(q(linkCountStepText(step)));
        }
        // Keeps the window answering so that Esc can stop the count.
        if (step >= 4) QCoreApplication::processEvents();
        return !stopRequested_;
    });
    QApplication::restoreOverrideCursor();
    if (result.ran) {
        // A fresh result arrives unsorted, so the header indicator is cleared before the rows are
        // set.
        view_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        table_->setRows(result.rows);
        // A stopped run that still ran shows its rows but leaves the last step text in the status
        // line.
        if (!result.stopped) status_->setText(q(linkCountDoneText()));
    }
    // A run that did not run leaves the table empty from the reset above, so CSV stays disabled.
    csvButton_->setEnabled(!table_->rows().empty());
    runButton_->setEnabled(true);
    running_ = false;
    // Replays a close that closeEvent deferred during the count; the window then deletes itself.
    if (closePending_) close();
}

bool LinkCountWindow::exportCsv(const QString& file) {
    try {
        // Only Error is caught; it becomes a message box naming the file and a false result.
        writeLinkCountCsv(std::filesystem::path(file.toStdString()), model_, table_->rows());
        return true;
    } catch (const Error&) {
        QMessageBox::critical(this, q(kLinkCountTitle), QStringLiteral("ファイルに書き込めません。\n") + file);
        return false;
    }
}

QString LinkCountWindow::chooseFile() {
    // A chooser set by setSaveFileChooser replaces the dialog completely; an empty string from it
    // means no file.
    if (chooser_) return chooser_();
    QFileDialog dialog(this, q(kLinkCountCsvCaption));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("CSV (*.csv)"));
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    // Suggests the window title plus ".csv" in the user's documents folder.
    dialog.selectFile(q(kLinkCountTitle) + QStringLiteral(".csv"));
    // Cancelling, or accepting with no file, returns an empty string, and saveCsv then writes
    // nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front();
}

void LinkCountWindow::saveCsv() {
    if (table_->rows().empty()) return;
    const QString file = chooseFile();
    if (!file.isEmpty()) exportCsv(file);
}

void LinkCountWindow::showSelection() {
    const QModelIndex current = view_->currentIndex();
    if (!current.isValid()) return;
    // The status line shows the current row's position out of the row count, as
    // linkCountSelectionText formats it.
    status_->setText(q(linkCountSelectionText(static_cast<std::size_t>(current.row()), table_->rows().size())));
}

void LinkCountWindow::keyPressEvent(QKeyEvent* event) {
    // Esc stops a count; it does not close the window.
    if (event->key() == Qt::Key_Escape) {
        // run's callback reads the flag at its next step and returns false, ending the count.
        stopRequested_ = true;
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void LinkCountWindow::closeEvent(QCloseEvent* event) {
    if (running_) {
        // The count is on the stack below the event loop: end it first.
        stopRequested_ = true;
        closePending_ = true;
        // Ignoring the event keeps the window open; run calls close again once countLinks has
        // returned.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

bool LinkCountWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int rows = table_->rowCount();
        // Home and End go to the first or last row, keeping the current column (0 if there is
        // none), select the whole row and scroll to it; with no rows the keys pass to the view.
        if ((key->key() == Qt::Key_Home || key->key() == Qt::Key_End) && rows > 0) {
            const int row = key->key() == Qt::Key_Home ? 0 : rows - 1;
            const QModelIndex i = table_->index(row, view_->currentIndex().isValid() ? view_->currentIndex().column() : 0);
            view_->setCurrentIndex(i);
            view_->selectRow(row);
            view_->scrollTo(i);
            return true;
        }
        // Esc is consumed here as well, so the view does not pass it on to the dialog's own
        // handling.
        if (key->key() == Qt::Key_Escape) {
            stopRequested_ = true;
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace corvane
