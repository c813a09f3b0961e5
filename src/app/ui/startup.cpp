/*
 * Starts the desktop program: a splash, the single-instance check, the main window built as a
 * window group, and the Qt event loop. A second instance only checks whether the running one is
 * this program, says so, brings it to the front and returns 0. The first instance serves later
 * ones through SingleInstance::listen while its main window lives.
 */
#include "app/ui/startup.h"

#include <QApplication>

#include "app/ui/main_window.h"
#include "app/ui/message_box_prompter.h"
#include "app/ui/single_instance.h"
#include "app/ui/splash.h"
#include "common/ini.h"
#include "common/program_folder.h"

namespace corvane {
namespace {

// Exceptions that reach the event loop are dropped without a message; the
// command that raised one simply stops.
class Application : public QApplication {
public:
    using QApplication::QApplication;
    // Returning false reports the event as unhandled; the exception goes no further, so the loop
    // keeps running.
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            return false;
        }
    }
};

// Any failure reading the setting, such as a missing or unreadable configuration file, counts as
// false.
bool readNeglectMutex() {
    try {
        return IniFile(configFilePath()).readBool("hidden", "neglect_mutex", false);
    } catch (...) {
        return false;
    }
}

}  // namespace

void createWindowGroups(const std::vector<WindowGroup>& groups, Prompter& prompter) {
    for (const WindowGroup& g : groups) {
        try {
            // Groups are created in list order, and each failure gets its own error box before the
            // next group runs.
            g.create();
        } catch (...) {
            PromptRequest r;
            r.text = g.failureText;
            r.caption = "エラー";
            r.icon = PromptIcon::Error;
            prompter.ask(r);
        }
    }
}

int runDesktop(int argc, char** argv, BrowserFactory browserFactory) {
    Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvane"));
    installJapaneseTranslations(app);
    auto* splash = new Splash;
    splash->show();

    const bool neglectMutex = readNeglectMutex();
    SingleInstance instance;
    const bool first = instance.tryLock();
    // With neglect_mutex set a later instance starts like a first one, except that without the
    // lock it does not serve the socket.
    if (!first && !neglectMutex) {
        std::optional<QString> caption = instance.runningCaption();
        // Only an answer that names this program gives the message; no answer or a foreign caption
        // ends silently.
        if (caption && SingleInstance::captionNamesProgram(*caption)) {
            MessageBoxPrompter prompter;
            PromptRequest r;
            r.text = "Corvane はすでに起動しています";
            r.caption = "二重起動できません";
            r.icon = PromptIcon::Error;
            prompter.ask(r);
            instance.bringRunningToFront();
        }
        return 0;
    }

    std::vector<std::string> args;
    const QStringList arguments = QCoreApplication::arguments();
    // Index 0 is the program itself and is left out.
    for (qsizetype i = 1; i < arguments.size(); ++i) args.push_back(arguments[i].toStdString());

    MessageBoxPrompter prompter;
    std::unique_ptr<MainWindow> main;
    createWindowGroups({{"Main",
                         [&] {
                             MainWindowOptions options;
                             options.args = args;
                             options.browserFactory = std::move(browserFactory);
                             main = std::make_unique<MainWindow>(std::move(options));
                         }}},
                       prompter);
    // The main group failed and its error box was already shown, so there is nothing to run.
    if (!main) return 1;
    if (first) {
        // The callbacks hold a QPointer, so once the main window is gone the caption is empty and
        // front requests do nothing.
        QPointer<MainWindow> window = main.get();
        instance.listen([window] { return window ? window->windowTitle() : QString(); },
                        [window] {
                            if (!window) return;
                            if (window->isMinimized()) window->showNormal();
                            else window->show();
                            window->raise();
                            window->activateWindow();
                        });
    }
    // The main window is the program: its close ends the loop even while
    // the splash or a tool window is still open.
    QObject::connect(main.get(), &MainWindow::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    main->show();
    main->activateWindow();
    const int rc = app.exec();
    // The main window is destroyed while the application object still exists, before both go out
    // of scope.
    main.reset();
    return rc;
}

}  // namespace corvane
