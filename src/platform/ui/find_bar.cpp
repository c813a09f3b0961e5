#include "platform/ui/find_bar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace corvane {

FindBar::FindBar(QWidget* parent) : QWidget(parent), field_(new QLineEdit(this)), result_(new QLabel(this)) {
    setObjectName(QStringLiteral("FindBar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(new QLabel(QStringLiteral("検索する文字列："), this));
    field_->setObjectName(QStringLiteral("FindField"));
    field_->setClearButtonEnabled(true);
    layout->addWidget(field_, 1);
    auto button = [this, layout](const QString& text, const QString& hint) {
        auto* b = new QToolButton(this);
        b->setText(text);
        b->setToolTip(hint);
        b->setAutoRaise(true);
        layout->addWidget(b);
        return b;
    };
    connect(button(QStringLiteral("▲"), QStringLiteral("前を検索 (Shift+Enter)")), &QToolButton::clicked, this,
            [this] { find(true); });
    connect(button(QStringLiteral("▼"), QStringLiteral("次を検索 (Enter)")), &QToolButton::clicked, this,
            [this] { find(false); });
    layout->addWidget(result_);
    connect(button(QStringLiteral("×"), QStringLiteral("検索バーを閉じる (Esc)")), &QToolButton::clicked, this, [this] {
        hide();
        emit closed();
    });
    field_->installEventFilter(this);
    connect(field_, &QLineEdit::textChanged, this, [this] { find(false); });
}

void FindBar::open() {
    show();
    field_->setFocus();
    field_->selectAll();
}

void FindBar::find(bool backward) {
    if (field_->text().isEmpty()) {
        result_->clear();
        emit findRequested(QString(), false);
        return;
    }
    emit findRequested(field_->text(), backward);
}

void FindBar::showResult(int active, int count) {
    if (field_->text().isEmpty()) result_->clear();
    else if (count == 0) result_->setText(QStringLiteral("見つかりません"));
    else result_->setText(QStringLiteral("%1 / %2 件").arg(active).arg(count));
}

QString FindBar::resultText() const { return result_->text(); }

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            hide();
            emit closed();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            find(key->modifiers() & Qt::ShiftModifier);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace corvane
