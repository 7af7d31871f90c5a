#pragma once
// The search of the run: the keyword under way or last searched, its worker, the reply and the
// one-pass loading of that reply (Timer2). The results window observes it; the main window only
// starts searches.
#include "ResultsLoader.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QTimer;

namespace qz {

class WorkerHandle;

class SearchSession : public QObject {
    Q_OBJECT
public:
    // The one search of the run.
    static SearchSession& instance();

    // A checked keyword: the results window comes up, and unless a search runs, the search
    // starts (searchStarted, then the worker). False when a search was already running.
    bool search(const QString& keyword);
    bool running() const;

    // The keyword of the search under way or last made, and the reply of the last search.
    const QString& SearchKeyword() const { return keyword_; }
    const QStringList& SearchReply() const { return reply_; }
    // Empty while no search runs.
    std::shared_ptr<WorkerHandle> searchWorker() const { return worker_; }
    QTimer* Timer2() const { return timer2_; }
    // Loads SearchReply in one pass; Timer2 runs it once when a reply is in.
    void Timer2Timer();

    // The rows of the last loading, moved out to the list that shows them.
    LoadedResults takeLoadedResults() { return std::move(loaded_); }

    // Stops a running search; its reply is dropped.
    void stop();
    // Forgets keyword and reply, as a new run would start (tests).
    void restartForTesting();

signals:
    // A search was asked for, running or not: the results window shows.
    void searchRequested();
    // A new search runs for `keyword`: the list empties, the titles say so.
    void searchStarted(const QString& keyword);
    // The reply is read into rows (takeLoadedResults): the titles and the list follow.
    void resultsLoaded(const QString& keyword);
    void searchFailed();

private:
    SearchSession();
    void startWorker();
    void replyReady(std::optional<QStringList> reply);
    void failed();

    QTimer* timer2_ = nullptr;
    std::shared_ptr<WorkerHandle> worker_;
    QString keyword_;
    QStringList reply_;
    LoadedResults loaded_;
};

}  // namespace qz
