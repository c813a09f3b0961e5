/*
 * The dialog collects a search string, a direction and five matching flags for the source view.
 * The editable combo is filled from the caller's history, and the What's This texts explain each
 * control. Callers read text, forward and options once the dialog has closed; these getters read
 * the widgets' current state and store nothing else.
 */
#include "views/ui/source_find_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace corvane {

SourceFindDialog::SourceFindDialog(const std::vector<std::string>& history, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("文字列検索"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, true);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("検索文字列(&F)"), this);
    combo_ = new QComboBox(this);
    combo_->setEditable(true);
    combo_->setMinimumWidth(320);
    for (const std::string& entry : history) combo_->addItem(QString::fromStdString(entry));
    // History keeps the caller's order and its first entry is preselected. With an empty history
    // the index is -1 and the box starts empty.
    combo_->setCurrentIndex(combo_->count() > 0 ? 0 : -1);
    label->setBuddy(combo_);
    layout->addWidget(label);
    layout->addWidget(combo_);

    auto* direction = new QGroupBox(QStringLiteral("検索方向"), this);
    auto* directionLayout = new QHBoxLayout(direction);
    forward_ = new QRadioButton(QStringLiteral("前方(&F)"), direction);
    // Only the forward button is kept as a member; forward() returning false means backward was
    // chosen.
    auto* backward = new QRadioButton(QStringLiteral("後方(&B)"), direction);
    forward_->setChecked(true);
    directionLayout->addWidget(forward_);
    directionLayout->addWidget(backward);
    layout->addWidget(direction);

    caseSensitive_ = new QCheckBox(QStringLiteral("大文字小文字を区別 （○ in × IN）"), this);
    widthSensitive_ = new QCheckBox(QStringLiteral("全角半角を区別 （○ in × ｉｎ）"), this);
    wholeWord_ = new QCheckBox(QStringLiteral("単語単位で検索 （○ in ×find）"), this);
    lineBreaks_ = new QCheckBox(QStringLiteral("改行を無視 "), this);
    blanks_ = new QCheckBox(QStringLiteral("スペースを無視 （○ in ○ i n ○ ｉ　ｎ）"), this);
    for (QCheckBox* box : {caseSensitive_, widthSensitive_, wholeWord_, lineBreaks_, blanks_}) layout->addWidget(box);

    auto* buttons = new QDialogButtonBox(this);
    // The custom captions keep their roles, so the box's accepted and rejected signals still fire
    // from these buttons.
    QPushButton* ok = buttons->addButton(QStringLiteral("ＯＫ(&O)"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("キャンセル(&C)"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    combo_->setWhatsThis(QStringLiteral("検索したい語を入力します。"));
    direction->setWhatsThis(QStringLiteral("検索方向を現在のカーソル位置から先に設定する場合は「前方」を、\n"
                                           "現在のカーソル位置より前に設定する場合は「後方」にチェックを入れます。"));
    caseSensitive_->setWhatsThis(QStringLiteral("大文字と小文字を同一視したくない場合はここにチェックを入れます。"));
    widthSensitive_->setWhatsThis(QStringLiteral("全角文字と半角文字を同一視したくない場合はここにチェックを入れます。"));
    wholeWord_->setWhatsThis(
        QStringLiteral("指定した単語が他の語の一部である場合を許可しない場合はここにチェックを入れます。"));
    lineBreaks_->setWhatsThis(
        QStringLiteral("指定した単語が改行にまたがっていてもヒットさせる場合はここにチェックを入れます。"));
    blanks_->setWhatsThis(
        QStringLiteral("指定した単語の中にスペースが含まれていてもヒットさせる場合はここにチェックを入れます。"));
    ok->setWhatsThis(QStringLiteral("検索を実行します。"));
    cancel->setWhatsThis(QStringLiteral("検索を中止します。"));
}

// currentText returns whatever is typed, not only an entry taken from the history.
QString SourceFindDialog::text() const { return combo_->currentText(); }

bool SourceFindDialog::forward() const { return forward_->isChecked(); }

// Each flag is read straight from its box; all five start unchecked.
SourceFindOptions SourceFindDialog::options() const {
    SourceFindOptions o;
    o.caseSensitive = caseSensitive_->isChecked();
    o.widthSensitive = widthSensitive_->isChecked();
    o.wholeWord = wholeWord_->isChecked();
    o.ignoreLineBreaks = lineBreaks_->isChecked();
    o.ignoreBlanks = blanks_->isChecked();
    return o;
}

}  // namespace corvane
