/*
 * Checks the site report that MainWindow writes to the start tab when saved data is opened. init
 * stores the views site under a fresh temporary home and builds a window on that folder; cleanup
 * deletes the window before the home. The test opens "_TemporaryData" and waits for
 * siteReportCurrent, because the report is built off the window thread. It then checks that
 * showSiteReport only raises the tab while the report is current, and that invalidateSiteReport
 * makes the next showSiteReport build the report again.
 */
#include <QTabWidget>
#include <QtTest>

#include "app/ui/main_window.h"
#include "app/ui/result_tabs.h"
#include "support/scripted_prompter.h"
#include "support/temp_home.h"
#include "views/views_site.h"

using namespace corvane;

// The site report on the start tab of opened data.
class MainWindowReportTest : public QObject {
    Q_OBJECT

private:
    test::TempHome* home_ = nullptr;
    test::ScriptedPrompter prompter_;
    MainWindow* window_ = nullptr;

    QString startTabText() const { return window_->tabs()->tabText(window_->tabs()->indexOf(window_->startBrowser()->parentWidget())); }
    // lastPage returns the HTML most recently written to the start browser, so the test can
    // compare the report text without rendering it.
    std::string reportPage() const { return static_cast<TextBrowserWidget*>(window_->startBrowser())->lastPage(); }

private slots:
    void init() {
        home_ = new test::TempHome;
        SiteModel scratch;
        // The scratch model is not used afterwards; only whether loading into this home succeeds
        // matters.
        QVERIFY(test::loadViewsSite(home_->path(), scratch).loaded());
        MainWindowOptions o;
        o.folder = home_->path();
        o.prompter = &prompter_;
        window_ = new MainWindow(std::move(o));
        window_->show();
    }
    void cleanup() {
        // The window goes first because its options point into the home folder.
        delete window_;
        delete home_;
    }

    void openedDataShowsItsReportOnce() {
        QCOMPARE(startTabText(), QStringLiteral("準備完了"));
        QVERIFY(window_->openSavedData("_TemporaryData"));
        // The host's facts are asked off the window thread; nothing listens there now.
        QTRY_VERIFY_WITH_TIMEOUT(window_->siteReportCurrent(), 15000);
        QCOMPARE(startTabText(), QStringLiteral("サイトリポート"));
        const std::string page = reportPage();
        // The report must name the local host that served the stored site; on failure the whole
        // page is printed.
        QVERIFY2(page.find("127.0.0.1") != std::string::npos, page.c_str());
        QVERIFY(page.find("<HR style=\"width:") != std::string::npos);

        // While current the command only brings the tab forward.
        window_->tabs()->setCurrentIndex(0);
        // A marker page lets the next checks prove that showSiteReport on a current report leaves
        // the page untouched.
        static_cast<TextBrowserWidget*>(window_->startBrowser())->writePage("<p>other</p>");
        window_->showSiteReport();
        QCOMPARE(window_->tabs()->currentWidget(), window_->startBrowser()->parentWidget());
        QCOMPARE(reportPage(), std::string("<p>other</p>"));

        // A change of the data builds it again.
        window_->invalidateSiteReport();
        window_->showSiteReport();
        // After invalidation the page must differ from the marker, which shows that a new report
        // was written.
        QTRY_VERIFY_WITH_TIMEOUT(window_->siteReportCurrent() && reportPage() != "<p>other</p>", 15000);
    }
};

QTEST_MAIN(MainWindowReportTest)
#include "main_window_report_test.moc"
