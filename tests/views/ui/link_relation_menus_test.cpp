/*
 * Checks the link-from and link-to entries that addLinkRelationMenus adds to a QMenu, and the
 * drop-down that attachLinkFromDropDown fills. The lists are built when aboutToShow is emitted, so
 * every test emits it before reading actions. Each command reports through a LinkMenuHandler whose
 * callbacks here record into a Calls struct. The model from fortyLinkingPages has forty sources,
 * more than the menus show.
 */
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QtTest>
#include <cstdio>

#include "views/ui/link_relation_menus.h"

using namespace corvane;

namespace {

std::string page(int n) { return "http://example.jp/p" + std::to_string(n) + ".html"; }
const std::string kTarget = "http://example.jp/target.html";

// A target linked from 40 pages; page 2 reaches it through a redirect.
// Page 5 has "&" in its address. The start page is no link target.
SiteModel fortyLinkingPages() {
    SiteModel m;
    m.linkTargets.append(kTarget);
    // Each line ties source i, written as six hex digits, to target 0. The "~!" suffix on source 2
    // is what the menus below show as a redirect origin.
    std::string map;
    for (int i = 0; i < 40; ++i) {
        m.linkSources.append(i == 5 ? "http://example.jp/q?a=1&b=2" : page(i));
        char line[32];
        std::snprintf(line, sizeof line, "000000^%06X%s\n", i, i == 2 ? "~!" : "");
        map += line;
    }
    m.linkMapText = map;
    m.identity.startAddress = "http://example.jp/";
    return m;
}

struct Calls {
    // Each vector collects the arguments of one callback in call order, so tests can compare exact
    // sequences.
    std::vector<std::string> opened, redirects, windows, linkTo, messages;
    std::vector<std::pair<std::string, std::string>> searched;
};

// The callbacks capture calls by reference, so it must outlive every menu built with this handler.
LinkMenuHandler handlerFor(Calls& calls) {
    LinkMenuHandler h;
    h.open = [&calls](const std::string& p) { calls.opened.push_back(p); };
    h.searchInSource = [&calls](const std::string& p, const std::string& find) { calls.searched.emplace_back(p, find); };
    h.showRedirect = [&calls](const std::string& p) { calls.redirects.push_back(p); };
    h.openLinkFromWindow = [&calls](const std::string& a) { calls.windows.push_back(a); };
    h.openLinkTo = [&calls](const std::string& a) { calls.linkTo.push_back(a); };
    h.message = [&calls](const PromptRequest& r) { calls.messages.push_back(r.text); };
    return h;
}

// Looks a command up by caption in the item's submenu. The item must have a submenu, and an
// unknown caption gives nullptr.
QAction* subAction(QAction* item, const QString& text) {
    for (QAction* a : item->menu()->actions())
        if (a->text() == text) return a;
    return nullptr;
}

}  // namespace

class LinkRelationMenusTest : public QObject {
    Q_OBJECT
private slots:
    void submenuOfFortyLinkingPages() {
        const SiteModel model = fortyLinkingPages();
        Calls calls;
        QMenu menu;
        // The target is passed with its "[default]" mark; later checks show which callbacks
        // receive it with the mark and which without.
        const auto actions = addLinkRelationMenus(&menu, model, kTarget + "[default]", handlerFor(calls));
        QMenu* from = actions.linkFrom->menu();
        QVERIFY(from);
        QCOMPARE(actions.linkFrom->text(), QStringLiteral("リンク元一覧(&F)"));
        QCOMPARE(actions.linkTo->text(), QStringLiteral("リンク先一覧(&L)"));

        // Opened twice: rebuilt, not appended to.
        for (int round = 0; round < 2; ++round) {
            // Each aboutToShow must clear the submenu before refilling it; appending would double
            // the count in the second round.
            emit from->aboutToShow();
            const auto items = from->actions();
            // Two head items plus 35 pages. The pages take mnemonics 0 to 9 and then A to Y,
            // because Z belongs to the head command, so p0 gets &0, p10 &A and p34 &Y, and p35 to
            // p39 are left out.
            QCOMPARE(items.size(), 2 + 35);
            QCOMPARE(items[0]->text(), QStringLiteral("リンク元一覧を開く(&Z)"));
            QVERIFY(items[1]->isSeparator());
            QCOMPARE(items[2]->text(), QStringLiteral("(&0) http://example.jp/p0.html"));
            QCOMPARE(items[2 + 10]->text(), QStringLiteral("(&A) http://example.jp/p10.html"));
            QCOMPARE(items[2 + 34]->text(), QStringLiteral("(&Y) http://example.jp/p34.html"));
        }
        const auto items = from->actions();
        // An "&" of an address is no mnemonic.
        QCOMPARE(items[2 + 5]->text(), QStringLiteral("(&5) http://example.jp/q?a=1&&b=2"));

        // The redirect origin: checked, with its own two commands.
        QAction* redirect = items[2 + 2];
        // Source 2, marked by its "~!" line, is checked and has two commands instead of the three
        // of a plain page.
        QVERIFY(redirect->isChecked());
        QCOMPARE(redirect->menu()->actions().size(), 2);
        subAction(redirect, QStringLiteral("リダイレクト元を見る(&R)"))->trigger();
        QCOMPARE(calls.redirects, std::vector<std::string>{page(2)});
        subAction(redirect, QStringLiteral("アドレスをコピー(&C)"))->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromStdString(page(2)));

        QAction* plain = items[2 + 7];
        QVERIFY(!plain->isChecked());
        QCOMPARE(plain->menu()->actions().size(), 3);
        subAction(plain, QStringLiteral("開く(&O)"))->trigger();
        subAction(plain, QStringLiteral("ソース内検索(&S)"))->trigger();
        QCOMPARE(calls.opened, std::vector<std::string>{page(7)});
        QCOMPARE(calls.searched.size(), std::size_t{1});
        QCOMPARE(calls.searched[0].first, page(7));
        QCOMPARE(calls.searched[0].second, kTarget);  // without "[default]"

        items[0]->trigger();
        // The open-list command passes the address as given, mark included, while the link-to
        // command receives it stripped.
        QCOMPARE(calls.windows, std::vector<std::string>{kTarget + "[default]"});
        actions.linkTo->trigger();
        QCOMPARE(calls.linkTo, std::vector<std::string>{kTarget});
        QVERIFY(calls.messages.empty());
    }

    void dropDownOfFortyLinkingPages() {
        const SiteModel model = fortyLinkingPages();
        Calls calls;
        QMenu dropDown;
        attachLinkFromDropDown(&dropDown, model, [] { return kTarget; }, handlerFor(calls));
        emit dropDown.aboutToShow();
        const auto items = dropDown.actions();
        // The drop-down has no head command or separator, so all 36 mnemonics, 0 to 9 and A to Z,
        // go to pages and p35 gets Z.
        QCOMPARE(items.size(), 36);
        QCOMPARE(items[35]->text(), QStringLiteral("(&Z) http://example.jp/p35.html"));
        QVERIFY(!items[2]->isChecked());
        QCOMPARE(items[2]->menu()->actions().size(), 3);
    }

    void commandsWithoutAHandlerAreDisabled() {
        const SiteModel model = fortyLinkingPages();
        QMenu menu;
        // A default-constructed handler has no callbacks. Commands that need one are disabled,
        // while copying the address works without one.
        LinkMenuHandler none;
        const auto actions = addLinkRelationMenus(&menu, model, kTarget, none);
        QVERIFY(!actions.linkTo->isEnabled());
        QMenu* from = actions.linkFrom->menu();
        emit from->aboutToShow();
        const auto items = from->actions();
        QVERIFY(!items[0]->isEnabled());
        QVERIFY(!subAction(items[2], QStringLiteral("開く(&O)"))->isEnabled());
        QVERIFY(!subAction(items[2], QStringLiteral("ソース内検索(&S)"))->isEnabled());
        QVERIFY(subAction(items[2], QStringLiteral("アドレスをコピー(&C)"))->isEnabled());
    }

    void startPageAnswersAndOpensTheLinkFromWindow() {
        const SiteModel model = fortyLinkingPages();
        Calls calls;
        QMenu menu;
        // The start address is no link target, so the submenu keeps only its two head items. The
        // link-from window opens for the address with its "[default]" mark removed.
        const auto actions = addLinkRelationMenus(&menu, model, "http://example.jp/[default]", handlerFor(calls));
        QMenu* from = actions.linkFrom->menu();
        emit from->aboutToShow();
        QCOMPARE(from->actions().size(), 2);
        // The box comes once the menu has closed.
        QTRY_COMPARE(calls.messages.size(), std::size_t{1});
        QCOMPARE(calls.messages[0], std::string("このファイルにリンクしているページはありません。"));
        QCOMPARE(calls.windows, std::vector<std::string>{"http://example.jp/"});
    }

    void missingLinkDataShowsTheErrorBox() {
        SiteModel model = fortyLinkingPages();
        Calls calls;
        LinkMenuHandler h = handlerFor(calls);
        // prepare runs before the list is built. A failure it returns leads to the error text and
        // opens no window.
        h.prepare = [] { return std::optional<LinkLookupFailure>(LinkLookupFailure::NoLinkData); };
        QMenu menu;
        const auto actions = addLinkRelationMenus(&menu, model, kTarget, h);
        emit actions.linkFrom->menu()->aboutToShow();
        QTRY_COMPARE(calls.messages.size(), std::size_t{1});
        QCOMPARE(calls.messages[0], std::string(kLinkErrorText));
        QVERIFY(calls.windows.empty());
    }
};

QTEST_MAIN(LinkRelationMenusTest)
#include "link_relation_menus_test.moc"
