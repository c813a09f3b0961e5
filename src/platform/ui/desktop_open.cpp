#include "platform/ui/desktop_open.h"

#include <QDesktopServices>

namespace corvane {

QUrl addressUrl(const std::string& address) {
    if (address.starts_with('/')) return QUrl::fromLocalFile(QString::fromStdString(address));
    return QUrl::fromEncoded(QByteArray::fromStdString(address), QUrl::TolerantMode);
}

bool openWithDesktop(const std::string& address) {
    const QUrl url = addressUrl(address);
    if (!url.isValid() || url.scheme().isEmpty()) return false;
    return QDesktopServices::openUrl(url);
}

}  // namespace corvane
