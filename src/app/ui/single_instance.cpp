/*
 * Keeps one running program per user through a lock file and a local socket in one folder. The
 * first instance takes the lock with tryLock and then serves requests on the socket through
 * listen. A later instance fails the lock and uses request, through runningCaption and
 * bringRunningToFront, to send one text line and read one line back. The server understands the
 * lines "caption" and "front", and the callbacks given to listen supply what they do.
 */
#include "app/ui/single_instance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <unistd.h>

namespace corvane {
namespace {

// Captions are cut to this many characters before encoding, so an answer stays one short line.
constexpr int kMaxCaption = 100;

}  // namespace

QString SingleInstance::defaultFolder() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) {
        // Without a runtime folder each user gets one under the temporary folder named after the
        // user id, such as /tmp/corvane-1000 for uid 1000, open only to its owner.
        dir = QDir::tempPath() + QStringLiteral("/corvane-%1").arg(getuid());
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return dir;
}

SingleInstance::SingleInstance(QString folder, QObject* parent) : QObject(parent), folder_(std::move(folder)) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::tryLock() {
    // A lock this object already holds is kept, so calling again does not take a second one.
    if (lock_ && lock_->isLocked()) return true;
    lock_ = std::make_unique<QLockFile>(folder_ + QStringLiteral("/hCORVX.lock"));
    // Only a dead owner makes a lock stale, never its age.
    lock_->setStaleLockTime(0);
    return lock_->tryLock(0);
}

bool SingleInstance::listen(std::function<QString()> caption, std::function<void()> bringToFront) {
    caption_ = std::move(caption);
    bringToFront_ = std::move(bringToFront);
    const QString path = folder_ + QStringLiteral("/hCORVX.socket");
    // Holding the lock, any socket left there belongs to a dead instance.
    QLocalServer::removeServer(path);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, [this] {
        // Each connection deletes itself once disconnected, and its requests are read line by
        // line, so several lines arriving in one read are all answered.
        while (QLocalSocket* s = server_->nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QLocalSocket::readyRead, s, [this, s] {
                while (s->canReadLine()) {
                    const QByteArray line = s->readLine().trimmed();
                    if (line == "caption") {
                        s->write((caption_ ? caption_() : QString()).left(kMaxCaption).toUtf8() + '\n');
                    } else if (line == "front") {
                        if (bringToFront_) bringToFront_();
                        s->write("ok\n");
                    }
                    // A line other than the two known ones writes nothing, so the asking side
                    // waits until its timeout and gets nullopt.
                    s->flush();
                }
            });
        }
    });
    return server_->listen(path);
}

std::optional<QString> SingleInstance::request(const QByteArray& line, int timeoutMs) const {
    QLocalSocket socket;
    socket.connectToServer(folder_ + QStringLiteral("/hCORVX.socket"));
    if (!socket.waitForConnected(timeoutMs)) return std::nullopt;
    socket.write(line + '\n');
    if (!socket.waitForBytesWritten(timeoutMs)) return std::nullopt;
    while (!socket.canReadLine())
        if (!socket.waitForReadyRead(timeoutMs)) return std::nullopt;
    // The answer's trailing newline is cut off; each of the waits above may take up to timeoutMs,
    // so a slow answer can use several of them.
    return QString::fromUtf8(socket.readLine()).chopped(1);
}

std::optional<QString> SingleInstance::runningCaption(int timeoutMs) const { return request("caption", timeoutMs); }

bool SingleInstance::bringRunningToFront(int timeoutMs) const { return request("front", timeoutMs).has_value(); }

bool SingleInstance::captionNamesProgram(const QString& caption) {
    return caption.contains(QStringLiteral("Corvane")) || caption.contains(QStringLiteral("％完了："));
}

}  // namespace corvane
