#pragma once
#include <QAbstractTableModel>
#include <QColor>
#include <QIcon>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "views/list_tab.h"
#include "sitedata/site_model.h"
#include "views/list_common.h"

namespace corvane {

// Roles beyond Qt's: the engine's colour of a cell, its hint as plain text,
// whether the search box marks it, and the record position of the row.
enum ListRole : int {
    CellColourRole = Qt::UserRole + 1,  // int(CellColour)
    HintRole,                           // QString, plain text
    MarkedRole,                         // bool
    RecordRole,                         // qulonglong
};

QColor cellColourValue(CellColour colour);
// The columns of a list.
std::span<const ColumnInfo> listColumns(ListTab kind);

// One of the five result lists as a virtual table over a site model: every
// cell is computed from the record when asked, and the display order is a
// vector of record positions, sorted with the engine's keys.
class SiteListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    SiteListModel(ListTab kind, QObject* parent = nullptr);

    ListTab kind() const { return kind_; }
    // The model whose records are shown; the rows are rebuilt in record order.
    void setSource(const SiteModel* model);
    const SiteModel* source() const { return source_; }
    // The source changed wholesale (a load): rows, look-ups and order again.
    void reload();

    // Record `record` was appended to the source (rows arrive in order; a
    // position before the end shifts the later records).
    void recordInserted(std::size_t record);
    void recordRemoved(std::size_t record);
    // A redirect was added: its target colours other lists.
    void redirectTargetAdded(const std::string& target);
    void recordChanged(std::size_t record);
    // Removes a row from this view only (the hidden Del command).
    void hideRow(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // The record behind a row, and the row of a record (nullopt when hidden).
    std::size_t recordAt(int row) const { return order_.at(static_cast<std::size_t>(row)); }
    std::optional<int> rowOf(std::size_t record) const;
    const std::vector<std::uint32_t>& order() const { return order_; }
    // The cell as shown.
    QString text(int row, int column) const;
    QString hint(int row, int column) const;
    CellColour colour(int row, int column) const;

    // The stored address of a row (pages keep "[default]").
    std::string address(int row) const;

    int sortColumn() const { return sortColumn_; }
    Qt::SortOrder sortOrder() const { return sortOrder_; }

    // Page list: the search box text marks the cells holding it.
    void setMarkText(const QString& text);
    QString markText() const { return QString::fromStdString(mark_); }
    void setStripes(bool on);
    bool stripes() const { return stripes_; }
    ListLookup& lookup() { return lookup_; }
    // The pictures of the shared icon list, by icon index: column 0 of the
    // page, resource and external-link lists shows the row's icon.
    void setIconProvider(std::function<QIcon(int)> provider);

private:
    std::size_t sourceCount() const;
    std::vector<std::uint32_t> sortedOrder(int column, bool ascending) const;
    std::string cellText(std::size_t record, int column) const;
    std::string cellHint(std::size_t record, int column) const;
    CellColour cellColour(std::size_t record, int column) const;

    ListTab kind_;
    const SiteModel* source_ = nullptr;
    std::vector<std::uint32_t> order_;
    ListLookup lookup_;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    std::string mark_;
    bool stripes_ = true;
    std::function<QIcon(int)> icons_;
};

}  // namespace corvane
