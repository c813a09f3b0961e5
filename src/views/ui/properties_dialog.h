#pragma once
#include <QDialog>

#include "views/properties_view.h"

namespace corvane {

// The small modal box that describes a file, a folder, a host or a page:
// an icon, the name and a bold second line, then four rows of caption and
// value. Crawled texts are shown as plain text.
class PropertiesDialog : public QDialog {
    Q_OBJECT
public:
    explicit PropertiesDialog(const PropertiesView& view, QWidget* parent = nullptr);
    const PropertiesView& view() const { return view_; }

private:
    PropertiesView view_;
};

// The picture for an icon key of the view: a drive, folder or host picture,
// or the file type's by extension.
QIcon propertiesIcon(const std::string& key);

}  // namespace corvane
