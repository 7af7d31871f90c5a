// Windows by role: what a command that shows a window does, and a window that has gone.
#include "WindowRegistry.h"

#include <QTest>
#include <QWidget>

#include <memory>

class TestWindowRegistry : public QObject {
    Q_OBJECT

    qz::WindowRegistry registry_;

private slots:
    void init() { registry_ = qz::WindowRegistry(); }

    void openBringsUpOrRunsTheOpener()
    {
        QWidget plain;
        QWidget special;
        int opened = 0;
        registry_.add(qz::WindowRole::discBag, &plain);
        // chat gets an opener and discBag does not: open() shows discBag's widget but runs the
        // opener for chat without showing it, as the checks below expect.
        registry_.add(qz::WindowRole::chat, &special, [&opened] { ++opened; });

        registry_.open(qz::WindowRole::discBag);
        registry_.open(qz::WindowRole::chat);

        QVERIFY(plain.isVisible());
        QVERIFY(!special.isVisible());
        QCOMPARE(opened, 1);
        QCOMPARE(registry_.window(qz::WindowRole::chat), &special);
    }

    void toggleClosesAShownWindowAndOpensAHiddenOne()
    {
        QWidget window;
        registry_.add(qz::WindowRole::publish, &window);

        registry_.toggle(qz::WindowRole::publish);
        QVERIFY(window.isVisible());
        registry_.toggle(qz::WindowRole::publish);
        QVERIFY(!window.isVisible());
    }

    void goneOrMissingWindowsAreNullAndCommandsDoNothing()
    {
        int opened = 0;
        auto window = std::make_unique<QWidget>();
        registry_.add(qz::WindowRole::webPlayer, window.get(), [&opened] { ++opened; });
        // The widget is destroyed while still registered, so the registry must report null for it
        // and must not run its opener.
        window.reset();

        QCOMPARE(registry_.window(qz::WindowRole::webPlayer), nullptr);
        // shutdown is never added here, so this covers a role with no entry at all.
        QCOMPARE(registry_.window(qz::WindowRole::shutdown), nullptr);
        registry_.open(qz::WindowRole::webPlayer);
        registry_.toggle(qz::WindowRole::shutdown);
        QCOMPARE(opened, 0);
    }
};

QTEST_MAIN(TestWindowRegistry)
#include "TestWindowRegistry.moc"
