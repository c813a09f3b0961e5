#pragma once
#include <QDialog>
#include <string>
#include <vector>

#include "views/source_view_texts.h"

class QCheckBox;
class QComboBox;
class QRadioButton;

namespace corvane {

// "文字列検索": the text to find in the source with its history, the
// direction and the options; each control explains itself in help mode.
class SourceFindDialog : public QDialog {
    Q_OBJECT
public:
    explicit SourceFindDialog(const std::vector<std::string>& history, QWidget* parent = nullptr);

    QString text() const;
    bool forward() const;
    SourceFindOptions options() const;

private:
    QComboBox* combo_;
    QRadioButton* forward_;
    QCheckBox* caseSensitive_;
    QCheckBox* widthSensitive_;
    QCheckBox* wholeWord_;
    QCheckBox* lineBreaks_;
    QCheckBox* blanks_;
};

}  // namespace corvane
