#include <QtTest>

#include "app/ui/main_window.h"

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void showsUnderTheProgramName() {
        corvane::TMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QStringLiteral("Corvane"));
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
