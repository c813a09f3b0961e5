#pragma once
#include <QWidget>

class QLabel;
class QLineEdit;

namespace corvane {

// The bar under a browser for finding text in the page (Ctrl+F): Enter
// finds the next match, Shift+Enter the previous one, Esc closes it.
class FindBar : public QWidget {
    Q_OBJECT
public:
    explicit FindBar(QWidget* parent = nullptr);
    void open();
    // The match shown (1-based, 0 for none) and how many there are.
    void showResult(int active, int count);
    QLineEdit* field() const { return field_; }
    QString resultText() const;

signals:
    void findRequested(const QString& text, bool backward);
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void find(bool backward);

    QLineEdit* field_;
    QLabel* result_;
};

}  // namespace corvane
