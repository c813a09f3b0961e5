#pragma once
#include <QAbstractTableModel>
#include <QStringList>
#include <string>
#include <vector>

namespace corvane {

// A page's type field carries "#%" and its character-set code after the
// content type; the list shows the content type.
inline QString contentTypeText(const std::string& type) {
    return QString::fromStdString(type.substr(0, type.find("#%")));
}

// The rows of one list as texts, filled in the order the crawl finds them.
class RecordTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RecordTableModel(QStringList headers, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Inserts at `row` (appends when beyond the end).
    void insert(std::size_t row, QStringList cells);
    void remove(std::size_t row);
    void clear();
    // A row shown dimmed (a redirect that leaves the site).
    void setDimmed(std::size_t row, bool dimmed);
    QString text(int row, int column) const;

private:
    struct Row {
        QStringList cells;
        bool dimmed = false;
    };
    QStringList headers_;
    std::vector<Row> rows_;
};

}  // namespace corvane
