#pragma once
#include <QAbstractTableModel>
#include <QDialog>
#include <functional>
#include <vector>

#include "sitedata/site_model.h"
#include "views/link_counts.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;

namespace corvane {

// The rows of a link-count run over the model's link-source list; texts
// are made when shown.
class LinkCountTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit LinkCountTableModel(const SiteModel& model, QObject* parent = nullptr);

    void setRows(std::vector<LinkCountRow> rows);
    const std::vector<LinkCountRow>& rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

private:
    const SiteModel& model_;
    std::vector<LinkCountRow> rows_;
};

// "リンクの詳細": counts each linking page's links by kind. A window of its
// own, owned by nobody; it deletes itself when closed.
class LinkCountWindow : public QDialog {
    Q_OBJECT
public:
    explicit LinkCountWindow(const SiteModel& model, QWidget* parent = nullptr);

    // "実行": counts again; Esc stops a running count.
    void run();
    // Writes the rows as CSV to `file`; false (after telling the user) when
    // it cannot.
    bool exportCsv(const QString& file);
    // Asks for the file of "CSV 形式で保存"; tests replace the dialog.
    void setSaveFileChooser(std::function<QString()> chooser) { chooser_ = std::move(chooser); }

    LinkCountTableModel* tableModel() const { return table_; }
    QTableView* view() const { return view_; }
    QString statusText() const;

signals:
    // A double-click on a row: open the page's source with its link-to lists.
    void sourceRequested(const QString& page);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void saveCsv();
    void showSelection();
    QString chooseFile();

    const SiteModel& model_;
    LinkCountTableModel* table_;
    QTableView* view_;
    QCheckBox* duplicates_;
    QPushButton* runButton_;
    QPushButton* csvButton_;
    QLabel* status_;
    std::function<QString()> chooser_;
    bool running_ = false;
    bool stopRequested_ = false;
    bool closePending_ = false;
};

}  // namespace corvane
