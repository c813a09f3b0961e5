#pragma once
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QLocalServer;
class QLockFile;

namespace corvane {

// One running program per user: a lock file and a local socket in the
// user's runtime folder, both named after "hCORVX". The first instance
// answers the caption of its main window and comes to the front on request.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The user's runtime folder (XDG_RUNTIME_DIR), else a private temporary one.
    static QString defaultFolder();
    explicit SingleInstance(QString folder = defaultFolder(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when no other instance holds the lock; a lock left by an
    // instance that died does not count.
    bool tryLock();
    // Serves the second instances (after tryLock succeeded).
    bool listen(std::function<QString()> caption, std::function<void()> bringToFront);

    // As a second instance: the first one's caption, nullopt when none answers.
    std::optional<QString> runningCaption(int timeoutMs = 3000) const;
    // Asks the first instance to come to the front.
    bool bringRunningToFront(int timeoutMs = 3000) const;

    // The caption of a main window of this program: the normal one, or the
    // one while a crawl runs.
    static bool captionNamesProgram(const QString& caption);

private:
    std::optional<QString> request(const QByteArray& line, int timeoutMs) const;

    QString folder_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
    std::function<QString()> caption_;
    std::function<void()> bringToFront_;
};

}  // namespace corvane
