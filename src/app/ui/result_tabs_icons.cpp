/*
 * Supplies the icon for each row's first column. listIcon turns an index into a key from
 * iconKeys_, then into an icon, and caches the icon by key. The icon comes from the fixed keys,
 * from a theme icon chosen by a MIME type, or from the generic file icon. iconAdded records keys
 * that arrive during a run and may store a site's own decoded picture under its key. takeIconKeys
 * resets the key list from the loaded model or from the initial keys.
 */
#include <QFileIconProvider>
#include <QMimeDatabase>
#include <QPixmap>
#include <QStyle>

#include "app/ui/result_tabs.h"
#include "sitedata/data_files.h"

// The pictures of the lists' first column: the shared icon list's keys
// are file extensions, shown with the icon theme's picture of their type.
namespace corvane {

QIcon ResultTabs::listIcon(int index) {
    // Any index outside iconKeys_, including a negative one, gives an empty key. That key matches
    // no branch and ends with the generic file icon.
    const std::string key =
        index >= 0 && static_cast<std::size_t>(index) < iconKeys_.size() ? iconKeys_[static_cast<std::size_t>(index)]
                                                                          : std::string();
    const QString k = QString::fromStdString(key);
    // A cache hit skips the theme lookup entirely.
    if (const auto it = iconCache_.constFind(k); it != iconCache_.constEnd()) return *it;
    QIcon icon;
    if (key == kProgramImageKey) {
        icon = QIcon::fromTheme(QStringLiteral("application-x-executable"));
    } else if (key == kErrorImageKey) {
        icon = QIcon::fromTheme(QStringLiteral("dialog-error"), style()->standardIcon(QStyle::SP_MessageBoxCritical));
    } else if (key == kFolderImageKey) {
        icon = QIcon::fromTheme(QStringLiteral("folder"), style()->standardIcon(QStyle::SP_DirIcon));
    } else if (key == kHostImageKey) {
        icon = QIcon::fromTheme(QStringLiteral("network-server"), style()->standardIcon(QStyle::SP_DriveNetIcon));
    } else if (key.size() > 1 && key[0] == '.') {
        // ".name_ico" keys hold a site's own icon picture.
        const bool picture = key.find('_') != std::string::npos;
        static const QMimeDatabase db;
        // Plain extension keys are matched by file name only. For example, ".png" becomes
        // "file.png". The generic icon name is the fallback theme icon.
        const QMimeType mime = picture ? db.mimeTypeForName(QStringLiteral("image/x-icon"))
                                       : db.mimeTypeForFile(QStringLiteral("file") + k, QMimeDatabase::MatchExtension);
        if (mime.isValid()) icon = QIcon::fromTheme(mime.iconName(), QIcon::fromTheme(mime.genericIconName()));
    }
    if (icon.isNull()) {
        static const QFileIconProvider provider;
        icon = provider.icon(QFileIconProvider::File);
    }
    iconCache_.insert(k, icon);
    return icon;
}

void ResultTabs::iconAdded(std::size_t index, const std::string& key, const std::string& picture) {
    // The list grows to reach the index, so keys may arrive out of order; any gap holds empty
    // keys.
    if (iconKeys_.size() <= index) iconKeys_.resize(index + 1);
    iconKeys_[index] = key;
    // The old cache entry is dropped, so the next listIcon call rebuilds the icon. A picture that
    // decodes replaces it at once.
    iconCache_.remove(QString::fromStdString(key));
    // A site's own icon shows itself, when its bytes make a picture.
    QPixmap pixmap;
    if (!picture.empty() &&
        pixmap.loadFromData(reinterpret_cast<const uchar*>(picture.data()), static_cast<uint>(picture.size())))
        iconCache_.insert(QString::fromStdString(key), QIcon(pixmap));
}

void ResultTabs::takeIconKeys(bool fromModel) {
    iconKeys_.clear();
    if (fromModel) {
        iconKeys_ = model_.iconNames.toVector();
    } else {
        for (auto key : datafile::kInitialIconKeys) iconKeys_.emplace_back(key);
    }
}

}  // namespace corvane
