#pragma once
#include <atomic>
#include <mutex>
#include <QDialog>
#include <string>
#include <vector>

#include "common/prompter.h"
#include "sitedata/saved_data_registry.h"
#include "sitedata/saved_data_save.h"
#include "sitedata/site_data_progress.h"
#include "sitedata/site_model.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTextEdit;

namespace corvane {

// The loading window of opening and saving: the loader's texts and its
// gauge. The work runs on a thread of its own; what it reports reaches the
// window thread queued, several reports in a row as their latest state.
class LoadingWindow : public QDialog, public SiteDataProgress, public SaveObserver {
    Q_OBJECT
public:
    explicit LoadingWindow(QWidget* parent = nullptr);

    void text(std::string_view text) override;
    void gauge(std::uint64_t position, std::uint64_t total) override;
    void close() override;
    void status(const std::string& text) override;

    QString shownText() const;
    // The gauge moves with every record (the detailed display) or a few
    // times a second.
    bool detailed = true;

private:
    struct Shown {
        QString text;
        int percent = 0;
        bool visible = false;
        bool textChanged = false;
    };
    template <class Change>
    void update(Change change);
    void apply();

    QLabel* label_;
    QProgressBar* bar_;
    std::mutex mutex_;
    Shown shown_;              // guarded by mutex_
    bool applyPosted_ = false; // guarded by mutex_
    std::atomic<qint64> lastGauge_{0};
};

// "データに名前を付けて保存": the start address, the name and the parent folder.
class SaveDataDialog : public QDialog {
    Q_OBJECT
public:
    SaveDataDialog(const QString& address, const QString& name, const QString& folder, QWidget* parent = nullptr);
    QString name() const;
    QString folder() const;
    QLineEdit* nameEdit() const { return name_; }
    QLineEdit* folderEdit() const { return folder_; }

private:
    QLineEdit* name_;
    QLineEdit* folder_;
};

// "登録データの変更": a new name (the folder is renamed with it) or a new
// parent folder.
class RenameDataDialog : public QDialog {
    Q_OBJECT
public:
    RenameDataDialog(SavedDataRegistry& registry, std::string name, Prompter& prompter, DataIdentity* open,
             QWidget* parent = nullptr);

    QLineEdit* nameEdit() const { return newName_; }
    QLineEdit* parentEdit() const { return newParent_; }
    QTabWidget* pages() const { return pages_; }
    QPushButton* okButton() const { return ok_; }
    QString noteText() const;
    // The registered name after the dialog (the old one when unchanged).
    const std::string& resultName() const { return name_; }

    void accept() override;

private:
    void validate();

    SavedDataRegistry& registry_;
    std::string name_;
    Prompter& prompter_;
    DataIdentity* open_;
    std::filesystem::path folder_;
    QTabWidget* pages_;
    QLineEdit* newName_;
    QLabel* nameNote_;
    QLineEdit* newParent_;
    QLabel* parentNote_;
    QPushButton* ok_;
};

// "保存済みデータリスト": open, delete, reorder by drag and change.
class SavedDataListWindow : public QDialog {
    Q_OBJECT
public:
    SavedDataListWindow(SavedDataRegistry& registry, Prompter& prompter, DataIdentity& open, QWidget* parent = nullptr);

    // Reads the registry again and selects the open data, else the first.
    void refresh();
    QListWidget* list() const { return list_; }
    QTextEdit* details() const { return details_; }
    QPushButton* openButton() const { return open_; }
    QPushButton* deleteButton() const { return delete_; }
    QPushButton* changeButton() const { return change_; }
    bool detailedLoading() const;
    // Anything in the registry changed since the dialog was shown.
    bool changed() const { return changed_; }

    void openSelected();
    void deleteSelected();
    void changeSelected();
    // Writes the list's order into the registry.
    void storeOrder();

signals:
    void openRequested(const QString& name);
    // The list of saved data changed (the start page shows it).
    void listChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showDetails();
    void updateButtons();
    std::vector<std::string> selectedNames() const;

    SavedDataRegistry& registry_;
    Prompter& prompter_;
    DataIdentity& openData_;
    QListWidget* list_;
    QTextEdit* details_;
    QPushButton* open_;
    QPushButton* delete_;
    QPushButton* change_;
    QRadioButton* simple_;
    QRadioButton* detailed_;
    bool changed_ = false;
};

}  // namespace corvane
