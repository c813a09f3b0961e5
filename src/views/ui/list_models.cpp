/*
 * Shows one of five record lists of a SiteModel as a Qt table whose cells are computed from the
 * record when asked. order_ maps each visible row to a record position. Per-kind helpers from the
 * page and link list modules supply text, hints, colours, sort orders and icons, and every method
 * here dispatches on the ListTab kind. reload rebuilds the lookup and the order after a wholesale
 * change. recordInserted, recordRemoved and hideRow keep order_ in step with single changes, and
 * sort reorders only the rows still shown while moving Qt's persistent indexes.
 */
#include "views/ui/list_models.h"

#include <QBrush>
#include <QFont>
#include <QTextDocument>
#include <algorithm>
#include <numeric>
#include <span>

#include "views/link_lists.h"
#include "views/page_lists.h"

namespace corvane {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// Every enum value returns in its case; the empty span after the switch only covers a value
// outside the enum.
std::span<const ColumnInfo> listColumns(ListTab kind) {
    switch (kind) {
    case ListTab::Pages: return pageColumns();
    case ListTab::Resources: return resourceColumns();
    case ListTab::ExternalLinks: return externalLinkColumns();
    case ListTab::Errors: return errorColumns();
    case ListTab::Redirects: return redirectColumns();
    }
    return {};
}

namespace {

std::span<const ColumnInfo> columnsOf(ListTab kind) { return listColumns(kind); }

// The tint painted on even rows when stripes are on. Pages and external links share one tint,
// resources and redirects another; errors have their own.
RowTint tintOf(ListTab kind) {
    switch (kind) {
    case ListTab::Pages:
    case ListTab::ExternalLinks: return RowTint::Rose;
    case ListTab::Resources:
    case ListTab::Redirects: return RowTint::Mint;
    case ListTab::Errors: return RowTint::Lavender;
    }
    return RowTint::None;
}

}  // namespace

// Normal, like any unlisted value, gives an invalid QColor, which data() turns into an empty
// QVariant so the view keeps its default text colour.
QColor cellColourValue(CellColour colour) {
    switch (colour) {
    case CellColour::Red: return QColor(255, 0, 0);
    case CellColour::Grey: return QColor(128, 128, 128);
    case CellColour::Blue: return QColor(0, 0, 255);
    case CellColour::Teal: return QColor(0, 128, 128);
    case CellColour::Navy: return QColor(0, 0, 128);
    case CellColour::Green: return QColor(0, 128, 0);
    case CellColour::Normal: break;
    }
    return {};
}

SiteListModel::SiteListModel(ListTab kind, QObject* parent) : QAbstractTableModel(parent), kind_(kind) {}

// A null model leaves the table empty: sourceCount() is then 0 and reload() resets the lookup.
void SiteListModel::setSource(const SiteModel* model) {
    source_ = model;
    reload();
}

// This counts records in the source, not rows; the row count is smaller once rows have been
// hidden.
std::size_t SiteListModel::sourceCount() const {
    if (!source_) return 0;
    switch (kind_) {
    case ListTab::Pages: return source_->pages().size();
    case ListTab::Resources: return source_->resources().size();
    case ListTab::ExternalLinks: return source_->externalLinks.size();
    case ListTab::Errors: return source_->errors.size();
    case ListTab::Redirects: return source_->redirects().size();
    }
    return 0;
}

// A reset brings hidden rows back, because order_ is rebuilt over every record of the source.
void SiteListModel::reload() {
    beginResetModel();
    if (source_) lookup_.rebuild(*source_);
    else lookup_ = ListLookup();
    // The rows come back in the order the user chose: at the end of a run
    // and after a load the lists are sorted again.
    if (source_ && sortColumn_ >= 0) {
        // The saved sort column and direction are applied again, so a reload keeps the user's
        // ordering.
        order_ = sortedOrder(sortColumn_, sortOrder_ == Qt::AscendingOrder);
    } else {
        // Identity order: with four records order_ becomes 0, 1, 2, 3, so row i shows record i.
        order_.resize(sourceCount());
        std::iota(order_.begin(), order_.end(), 0u);
    }
    endResetModel();
}

// Needs a non-null source_; reload and sort check this before calling.
std::vector<std::uint32_t> SiteListModel::sortedOrder(int column, bool ascending) const {
    switch (kind_) {
    case ListTab::Pages: return pageOrder(source_->pages(), column, ascending);
    case ListTab::Resources: return resourceOrder(source_->resources(), column, ascending);
    case ListTab::ExternalLinks: return externalLinkOrder(source_->externalLinks, column, ascending);
    case ListTab::Errors: return errorOrder(source_->errors, column, ascending);
    case ListTab::Redirects: return redirectOrder(source_->redirects(), column, ascending);
    }
    return {};
}

void SiteListModel::recordInserted(std::size_t record) {
    // The record must already exist in the source; a position at or past its size is ignored.
    if (record >= sourceCount()) return;
    const auto r = static_cast<std::uint32_t>(record);
    // Positions only shift when the record was not appended at the end. Example: four records,
    // order_ {0,2,1}, record 1 inserted; the stored positions 1 and up grow, giving {0,3,2}, and
    // the sorted case then appends 1 to give {0,3,2,1}.
    if (record + 1 < sourceCount())
        for (std::uint32_t& e : order_)
            if (e >= r) ++e;
    // Unsorted rows stay in record order; a sorted list takes new rows at its end.
    std::size_t at = order_.size();
    // Unsorted lists place the row at the record's own position, clamped to the row count so the
    // insert position is always valid even when rows were hidden.
    if (sortColumn_ < 0) at = std::min<std::size_t>(record, order_.size());
    beginInsertRows({}, static_cast<int>(at), static_cast<int>(at));
    order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(at), r);
    endInsertRows();
    // For the redirect list, the new target also enters the lookup, after the row has been
    // inserted.
    if (kind_ == ListTab::Redirects && source_) lookup_.addRedirectTarget(source_->redirects()[record].target);
}

// If the record has a row, that row is removed first. Every larger position then drops by one so
// order_ still indexes the shrunk source. Example: removing record 1 from {2,0,1,3} leaves
// {2,0,3}, then {1,0,2}.
void SiteListModel::recordRemoved(std::size_t record) {
    const auto r = static_cast<std::uint32_t>(record);
    auto it = std::find(order_.begin(), order_.end(), r);
    if (it != order_.end()) {
        const int row = static_cast<int>(it - order_.begin());
        beginRemoveRows({}, row, row);
        order_.erase(it);
        endRemoveRows();
    }
    for (std::uint32_t& e : order_)
        if (e > r) --e;
}

void SiteListModel::redirectTargetAdded(const std::string& target) {
    lookup_.addRedirectTarget(target);
    // A new redirect target can change the colour of any cell, so the foreground of the whole
    // table is refreshed, but only when there are rows.
    if (!order_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::ForegroundRole});
}

void SiteListModel::recordChanged(std::size_t record) {
    // A record that is hidden, or not in order_, sends no signal.
    if (auto row = rowOf(record)) emit dataChanged(index(*row, 0), index(*row, columnCount() - 1));
}

// The row leaves order_ only; the record stays in the source, and the row comes back on the next
// reload.
void SiteListModel::hideRow(int row) {
    if (row < 0 || row >= rowCount()) return;
    beginRemoveRows({}, row, row);
    order_.erase(order_.begin() + row);
    endRemoveRows();
}

int SiteListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(order_.size());
}

int SiteListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columnsOf(kind_).size());
}

// This is a linear scan of order_, so its cost grows with the number of rows.
std::optional<int> SiteListModel::rowOf(std::size_t record) const {
    auto it = std::find(order_.begin(), order_.end(), static_cast<std::uint32_t>(record));
    if (it == order_.end()) return std::nullopt;
    return static_cast<int>(it - order_.begin());
}

// Callers must ensure a non-null source_ and a valid record; the public text/hint/colour wrappers
// and data() check this first.
std::string SiteListModel::cellText(std::size_t rec, int column) const {
    switch (kind_) {
    case ListTab::Pages: return pageCellText(source_->pages()[rec], column);
    case ListTab::Resources: return resourceCellText(source_->resources()[rec], column);
    case ListTab::ExternalLinks: return externalLinkCellText(source_->externalLinks[rec], column);
    case ListTab::Errors: return errorCellText(source_->errors[rec], column);
    case ListTab::Redirects: return redirectCellText(source_->redirects()[rec], column);
    }
    return {};
}

std::string SiteListModel::cellHint(std::size_t rec, int column) const {
    switch (kind_) {
    case ListTab::Pages: return pageCellHint(source_->pages()[rec], column, lookup_);
    case ListTab::Resources: return resourceCellHint(source_->resources()[rec], column, lookup_);
    case ListTab::ExternalLinks: return externalLinkCellHint(source_->externalLinks[rec], column, lookup_);
    case ListTab::Errors: return errorCellHint(source_->errors[rec], column);
    case ListTab::Redirects: {
        const Redirect& r = source_->redirects()[rec];
        // Whether a redirect leaves the site is worked out on each call from the whole source
        // model.
        return redirectCellHint(r, column, redirectLeavesSite(r, *source_));
    }
    }
    return {};
}

CellColour SiteListModel::cellColour(std::size_t rec, int column) const {
    switch (kind_) {
    case ListTab::Pages: return pageCellColour(source_->pages()[rec], column, lookup_);
    case ListTab::Resources: return resourceCellColour(source_->resources()[rec], column, lookup_);
    case ListTab::ExternalLinks: return externalLinkCellColour(source_->externalLinks[rec], column, lookup_);
    case ListTab::Errors: return errorCellColour(column);
    case ListTab::Redirects:
        // Only the target column of a redirect row can take a colour; every other column stays
        // Normal.
        if (column != redircol::Target) return CellColour::Normal;
        return redirectCellColour(column, redirectLeavesSite(source_->redirects()[rec], *source_));
    }
    return CellColour::Normal;
}

QString SiteListModel::text(int row, int column) const {
    // An out-of-range row or a missing source gives an empty value rather than calling order_.at,
    // which would throw.
    if (!source_ || row < 0 || row >= rowCount()) return {};
    return q(cellText(recordAt(row), column));
}

QString SiteListModel::hint(int row, int column) const {
    if (!source_ || row < 0 || row >= rowCount()) return {};
    return q(cellHint(recordAt(row), column));
}

CellColour SiteListModel::colour(int row, int column) const {
    if (!source_ || row < 0 || row >= rowCount()) return CellColour::Normal;
    return cellColour(recordAt(row), column);
}

std::string SiteListModel::address(int row) const {
    if (!source_ || row < 0 || row >= rowCount()) return {};
    const std::size_t rec = recordAt(row);
    switch (kind_) {
    case ListTab::Pages: return source_->pages()[rec].address;
    case ListTab::Resources: return source_->resources()[rec].address;
    case ListTab::ExternalLinks: return source_->externalLinks[rec].address;
    case ListTab::Errors: return source_->errors[rec].address;
    // Redirect rows report their requested address, not the target.
    case ListTab::Redirects: return source_->redirects()[rec].source;
    }
    return {};
}

QVariant SiteListModel::data(const QModelIndex& index, int role) const {
    // Indexes past the current row or column count give an empty value, so stale indexes are
    // harmless.
    if (!source_ || !index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    const std::size_t rec = recordAt(index.row());
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole: {
        QString s = q(cellText(rec, column));
        // A cell shows its lines; Qt breaks at LF alone.
        if (kind_ == ListTab::Pages && column == pagecol::Heading) s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        return s;
    }
    case Qt::ToolTipRole: {
        QString h = q(cellHint(rec, column));
        // Tooltips of every list get the same CRLF-to-LF change before the plain text becomes rich
        // text.
        h.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // Rich text made from escaped plain text: crawled markup stays text.
        return h.isEmpty() ? QVariant() : QVariant(Qt::convertFromPlainText(h, Qt::WhiteSpaceNormal));
    }
    // HintRole returns the raw hint, with neither the CRLF change nor the rich-text conversion.
    case HintRole: return q(cellHint(rec, column));
    case Qt::ForegroundRole: {
        // An invalid colour, as for Normal, gives no brush, so the view's palette applies.
        const QColor c = cellColourValue(cellColour(rec, column));
        return c.isValid() ? QVariant(QBrush(c)) : QVariant();
    }
    case CellColourRole: return static_cast<int>(cellColour(rec, column));
    case MarkedRole:
        // Only page cells can be marked; the other lists always answer false.
        return kind_ == ListTab::Pages && pageCellMarked(source_->pages()[rec], column, mark_);
    case Qt::BackgroundRole: {
        // A marked cell's yellow takes precedence over the stripe tint.
        if (kind_ == ListTab::Pages && pageCellMarked(source_->pages()[rec], column, mark_))
            return QBrush(QColor(255, 255, 0));
        // The tint follows the view row, so rows 0, 2, 4… are tinted whatever records they show
        // after a sort.
        if (stripes_ && index.row() % 2 == 0) {
            const Rgb t = tintColour(tintOf(kind_));
            return QBrush(QColor(t.r, t.g, t.b));
        }
        return {};
    }
    case Qt::FontRole:
        if (kind_ == ListTab::Pages && pageRowBold(source_->pages()[rec], lookup_)) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::TextAlignmentRole:
        // The column's ColumnInfo decides right alignment, for example for number columns.
        if (columnsOf(kind_)[static_cast<std::size_t>(column)].rightAligned)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return {};
    // RecordRole lets views and delegates find the source record behind a row without a second
    // mapping.
    case RecordRole: return QVariant::fromValue<qulonglong>(rec);
    case Qt::DecorationRole: {
        // Icons appear only in column 0 and only once setIconProvider has supplied a function.
        if (!icons_ || column != 0) return {};
        int icon = -1;
        if (kind_ == ListTab::Pages) icon = source_->pages()[rec].icon;
        else if (kind_ == ListTab::Resources) icon = source_->resources()[rec].icon;
        else if (kind_ == ListTab::ExternalLinks) icon = source_->externalLinks[rec].icon;
        else if (kind_ == ListTab::Redirects) icon = redirectIcon(source_->redirects()[rec]);
        const QIcon i = icon >= 0 ? icons_(icon) : QIcon();
        return i.isNull() ? QVariant() : QVariant(i);
    }
    default: return {};
    }
}

QVariant SiteListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    const auto columns = columnsOf(kind_);
    // Only horizontal sections within the column list get captions and alignment; everything else
    // falls back to Qt's default.
    if (orientation == Qt::Horizontal && section >= 0 && section < static_cast<int>(columns.size())) {
        if (role == Qt::DisplayRole) return QString::fromUtf8(columns[static_cast<std::size_t>(section)].caption);
        if (role == Qt::TextAlignmentRole && columns[static_cast<std::size_t>(section)].rightAligned)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

void SiteListModel::sort(int column, Qt::SortOrder order) {
    // Sorting is ignored without a source or with a column outside the table.
    if (!source_ || column < 0 || column >= columnCount()) return;
    std::vector<std::uint32_t> sorted = sortedOrder(column, order == Qt::AscendingOrder);
    // Rows hidden from the view stay hidden.
    if (sorted.size() != order_.size()) {
        // Records still shown are flagged, and the sorted list keeps only those. Example: sorted
        // {3,0,2,1} with order_ {0,2} becomes {0,2} in the sorted sequence.
        std::vector<char> shown(sorted.size(), 0);
        for (std::uint32_t e : order_)
            if (e < shown.size()) shown[e] = 1;
        std::erase_if(sorted, [&](std::uint32_t e) { return !shown[e]; });
    }
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    // rowOfRecord maps each record to its new row, or -1 for a hidden record.
    std::vector<int> rowOfRecord(sourceCount(), -1);
    for (std::size_t i = 0; i < sorted.size(); ++i) rowOfRecord[sorted[i]] = static_cast<int>(i);
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& i : before) {
        // A persistent index whose record is no longer shown, or whose row is past the count,
        // becomes invalid.
        const int row = i.row() < rowCount() ? rowOfRecord[recordAt(i.row())] : -1;
        after << (row < 0 ? QModelIndex() : index(row, i.column()));
    }
    order_ = std::move(sorted);
    // The sort column and direction are kept so that reload() can sort again with them.
    sortColumn_ = column;
    sortOrder_ = order;
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void SiteListModel::setMarkText(const QString& text) {
    mark_ = text.toStdString();
    // Changing the mark text only changes cell backgrounds, so only that role is refreshed.
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

void SiteListModel::setIconProvider(std::function<QIcon(int)> provider) {
    icons_ = std::move(provider);
    // Icons are drawn only in column 0, so only that column is refreshed.
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DecorationRole});
}

void SiteListModel::setStripes(bool on) {
    stripes_ = on;
    // Only the background role changes when stripes are turned on or off.
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

}  // namespace corvane
