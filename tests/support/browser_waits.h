#pragma once
#include <QString>
#include <QtTest>
#include <string>

#include "platform/browser.h"

// Waiting on a browser that answers on the window thread, for tests of
// windows on the web engine.
namespace corvane::test {

// The script's result once the page has answered it.
inline QString evaluated(Browser& browser, const std::string& script) {
    QString result;
    bool done = false;
    browser.evaluate(script, [&](const std::string& r) {
        result = QString::fromStdString(r);
        done = true;
    });
    for (int i = 0; i < 1000 && !done; ++i) QTest::qWait(10);
    return done ? result : QStringLiteral("(no answer)");
}

// Whether the script answers `expected` within 15 seconds (the engine
// loads on its own time).
inline bool becomes(Browser& browser, const std::string& script, const QString& expected) {
    for (int i = 0; i < 150; ++i) {
        if (evaluated(browser, script) == expected) return true;
        QTest::qWait(100);
    }
    return false;
}

// Whether the page's text holds `text` within 15 seconds.
inline bool pageShows(Browser& browser, const QString& text) {
    for (int i = 0; i < 150; ++i) {
        if (evaluated(browser, "document.body ? document.body.innerText : ''").contains(text)) return true;
        QTest::qWait(100);
    }
    return false;
}

}  // namespace corvane::test
