/*
 * Holds the rows of a list as texts and serves them to Qt views, with a flag per row that greys
 * out its text. Each change goes through the matching begin/end signals or dataChanged, so
 * attached views stay in step with rows_.
 */
#include "app/ui/record_table_model.h"

#include <QBrush>
#include <QPalette>

namespace corvane {

RecordTableModel::RecordTableModel(QStringList headers, QObject* parent)
    : QAbstractTableModel(parent), headers_(std::move(headers)) {}

int RecordTableModel::rowCount(const QModelIndex& parent) const {
    // A flat table: only the invisible root has rows.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int RecordTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(headers_.size());
}

QVariant RecordTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Row& r = rows_[static_cast<std::size_t>(index.row())];
    // The tooltip shows the full cell text. value() gives an empty string for a column the row
    // lacks.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return r.cells.value(index.column());
    // Dimmed rows use the palette's disabled text colour.
    if (role == Qt::ForegroundRole && r.dimmed) return QBrush(QPalette().color(QPalette::Disabled, QPalette::Text));
    return {};
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return headers_.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void RecordTableModel::insert(std::size_t row, QStringList cells) {
    // A row past the end appends; for example, row 10 in a table of 3 rows inserts at 3.
    row = std::min(row, rows_.size());
    beginInsertRows({}, static_cast<int>(row), static_cast<int>(row));
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(row), Row{std::move(cells), false});
    endInsertRows();
}

void RecordTableModel::remove(std::size_t row) {
    // Removing a row that is out of range does nothing.
    if (row >= rows_.size()) return;
    beginRemoveRows({}, static_cast<int>(row), static_cast<int>(row));
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(row));
    endRemoveRows();
}

void RecordTableModel::clear() {
    beginResetModel();
    rows_.clear();
    endResetModel();
}

void RecordTableModel::setDimmed(std::size_t row, bool dimmed) {
    if (row >= rows_.size()) return;
    rows_[row].dimmed = dimmed;
    // The change covers every column of the row, so the whole row is redrawn.
    emit dataChanged(index(static_cast<int>(row), 0), index(static_cast<int>(row), columnCount() - 1));
}

QString RecordTableModel::text(int row, int column) const {
    // A row or column out of range gives an empty string.
    if (row < 0 || row >= rowCount()) return {};
    return rows_[static_cast<std::size_t>(row)].cells.value(column);
}

}  // namespace corvane
