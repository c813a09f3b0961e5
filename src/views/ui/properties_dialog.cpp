/*
 * Builds the modal properties box from a PropertiesView copied into view_: an icon and two name
 * lines at the top, a ruled-off grid of four caption and value rows, and a centred OK button.
 * propertiesIcon turns the view's icon key into the picture. Every text goes through plainLabel,
 * so it is shown as plain text that can be selected with the mouse. The view's labels are read by
 * number: 1 and 2 in the header, 3 to 10 in the rows.
 */
#include "views/ui/properties_dialog.h"

#include <QDialogButtonBox>
#include <QFileIconProvider>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeDatabase>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Plain-text format makes markup-like text show literally instead of being rendered.
QLabel* plainLabel(const std::string& text, QWidget* parent) {
    auto* label = new QLabel(q(text), parent);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QFrame* line(QWidget* parent) {
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

}  // namespace

// Keys are tested in order: "folder", the three drive keys, "network", the server key (the theme's
// server icon, otherwise the network icon), then any key starting with '.' as a file extension.
// Every other key gets the generic file icon.
QIcon propertiesIcon(const std::string& key) {
    // Built once on the first call and reused by every later call.
    static const QFileIconProvider provider;
    if (key == "folder") return provider.icon(QFileIconProvider::Folder);
    if (key == "HD" || key == "FD" || key == "CD") return provider.icon(QFileIconProvider::Drive);
    if (key == "network") return provider.icon(QFileIconProvider::Network);
    if (key == propertiesview::kServerIcon)
        return QIcon::fromTheme(QStringLiteral("network-server"), provider.icon(QFileIconProvider::Network));
    if (key.starts_with('.')) {
        // By extension only: no file is touched.
        static const QMimeDatabase types;
        // Prefixing "x" turns a key such as ".pdf" into the name "x.pdf" for extension matching.
        // The icon then falls back from the type's own theme icon to its generic theme icon, and
        // finally to the provider's file icon.
        const QMimeType type = types.mimeTypeForFile(QStringLiteral("x") + q(key), QMimeDatabase::MatchExtension);
        return QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName(), provider.icon(QFileIconProvider::File)));
    }
    return provider.icon(QFileIconProvider::File);
}

PropertiesDialog::PropertiesDialog(const PropertiesView& view, QWidget* parent) : QDialog(parent), view_(view) {
    setObjectName(QStringLiteral("TPropWin"));
    setWindowTitle(q(view.caption));
    setMinimumWidth(491);
    auto* layout = new QVBoxLayout(this);

    auto* header = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("Image1"));
    // Some themes have only a small picture of a host: shown at 32 all the same.
    QPixmap picture = propertiesIcon(view.icon).pixmap(32, 32);
    // Only a non-null picture narrower than 32 is scaled up, keeping its aspect ratio.
    if (!picture.isNull() && picture.width() < 32) picture = picture.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    icon->setPixmap(picture);
    // The 40 by 40 label leaves a margin around the 32-pixel picture.
    icon->setFixedSize(40, 40);
    header->addWidget(icon, 0, Qt::AlignTop);
    auto* names = new QVBoxLayout;
    QLabel* name = plainLabel(view.label(1), this);
    name->setObjectName(QStringLiteral("Label1"));
    names->addWidget(name);
    QLabel* second = plainLabel(view.label(2), this);
    second->setObjectName(QStringLiteral("Label2"));
    QFont bold = second->font();
    bold.setBold(true);
    second->setFont(bold);
    // The bold second line is hidden when label 2 is empty.
    second->setVisible(!view.label(2).empty());
    names->addWidget(second);
    header->addLayout(names, 1);
    layout->addLayout(header);
    layout->addWidget(line(this));

    auto* rows = new QGridLayout;
    // Row r reads labels 3 + 2r and 4 + 2r, so row 0 gets 3 and 4 and row 3 gets 9 and 10. The
    // object names use the same numbers.
    for (int row = 0; row < 4; ++row) {
        QLabel* caption = plainLabel(view.label(3 + 2 * row), this);
        caption->setObjectName(QStringLiteral("Label%1").arg(3 + 2 * row));
        QLabel* value = plainLabel(view.label(4 + 2 * row), this);
        value->setObjectName(QStringLiteral("Label%1").arg(4 + 2 * row));
        value->setWordWrap(true);
        rows->addWidget(caption, row, 0, Qt::AlignTop);
        rows->addWidget(value, row, 1);
    }
    // The value column takes all spare width, so long values wrap there instead of widening the
    // captions.
    rows->setColumnStretch(1, 1);
    layout->addLayout(rows);
    layout->addWidget(line(this));

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK(&O)"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setDefault(true);
    buttons->setCenterButtons(true);
    // The only button has the accept role; Esc and the window's close button still reject through
    // QDialog.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

}  // namespace corvane
