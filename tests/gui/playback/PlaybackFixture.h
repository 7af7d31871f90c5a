#pragma once
// What the play tests share: the program's window stack in a temporary folder (AppFixture), the
// run's disc bag and history starting empty, a player file to find, and waiting for the web
// player's page.
#include "AppFixture.h"

#include "AllForms.h"
#include "HtmlView.h"
#include "PersonalCollections.h"
#include "PlayAddress.h"
#include "PlayDispatch.h"
#include "TestWaits.h"
#include "Worker.h"

#include <QAbstractItemView>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace qz::test {

class PlaybackFixture {
public:
    PlaybackFixture() { personalCollections().restartForTesting(); }
    ~PlaybackFixture()
    {
        PlayAddress::setDefaultPlayPageHost({});
        TForm19::setFileChooserForTesting(nullptr);
        personalCollections().restartForTesting();
    }

    // An (empty) file under the program's folder, its folders made; the full path.
    QString makeFile(const QString& relative, const QByteArray& content = {})
    {
        const QString path = app.path(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(content);
        return path;
    }

    QByteArray readFile(const QString& relative) const
    {
        QFile file(app.path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The program's StartProgram requests.
    QList<RecordingPlatform::Request> starts() const
    {
        return app.platform.RequestsOf(RecordingPlatform::RequestKind::StartProgram);
    }

    // Every entry text of the run's history, day by day.
    static QStringList historyEntries()
    {
        QStringList entries;
        for (const HistoryNode& day : personalCollections().history().days())
            for (const HistoryNode& entry : day.children)
                entries << entry.text;
        return entries;
    }

    AppFixture app;
};

// A user's double-click on a row of a list or tree: press and release, then the double-click.
inline void doubleClickRow(QAbstractItemView* view, const QRect& row)
{
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, row.center());
}

// The text of the page's first heading once the page has loaded (empty after `ms`).
inline QString headingOf(HtmlView* view, int ms = kServerWait)
{
    // Shared with the script's answer, which may come after we stopped waiting.
    struct Answer {
        bool given = false;
        QString heading;
    };
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ms) {
        if (!view->isBusy()) {
            auto answer = std::make_shared<Answer>();
            view->runScript(QStringLiteral(
                                "document.querySelector('h1') ? document.querySelector('h1').textContent : ''"),
                            [answer](const QVariant& value) {
                                answer->heading = value.toString();
                                answer->given = true;
                            });
            const int left = int(qMax(qint64(0), ms - waited.elapsed()));
            if (QTest::qWaitFor([answer] { return answer->given; }, left) && !answer->heading.isEmpty())
                return answer->heading;
        }
        QTest::qWait(100);
    }
    return {};
}

}  // namespace qz::test
