#include "SearchSession.h"

#include "ClientState.h"
#include "SearchSettingsForm.h"
#include "SearchWorker.h"
#include "Session.h"
#include "WindowRegistry.h"
#include "Worker.h"

#include <QTimer>

namespace qz {

SearchSession& SearchSession::instance()
{
    static SearchSession session;
    return session;
}

SearchSession::SearchSession()
{
    timer2_ = new QTimer(this);
    timer2_->setObjectName(QStringLiteral("Timer2"));
    timer2_->setSingleShot(true);
    timer2_->setInterval(1);
    connect(timer2_, &QTimer::timeout, this, &SearchSession::Timer2Timer);
}

bool SearchSession::running() const
{
    return worker_ && worker_->running();
}

bool SearchSession::search(const QString& keyword)
{
    emit searchRequested();
    if (running())
        return false;
    keyword_ = keyword;
    emit searchStarted(keyword_);
    startWorker();
    return true;
}

void SearchSession::startWorker()
{
    // A finished search whose reply has not been taken yet is superseded: stopping it drops
    // its hand-over.
    if (worker_)
        worker_->stop();
    const ClientState::Snapshot state = clientState().snapshot();
    SearchWorker::Request request{keyword_, state.userName, state.password, nullptr};
    if (const TForm14* settings = windowRegistry().find<TForm14>())
        request.option = settings->OptionIndexSource();
    worker_ = SearchWorker::start(
        this, std::move(request), [this](std::optional<QStringList> reply) { replyReady(std::move(reply)); },
        [this] { failed(); });
}

void SearchSession::replyReady(std::optional<QStringList> reply)
{
    worker_.reset();
    // No call made (no option selected): the previous reply is loaded again.
    if (reply)
        reply_ = std::move(*reply);
    timer2_->start();
}

void SearchSession::failed()
{
    worker_.reset();
    emit searchFailed();
}

void SearchSession::Timer2Timer()
{
    timer2_->stop();
    loaded_ = loadResultLines(reply_);
    // An empty reply has no total: nothing is loaded and the searching title stays.
    if (!loaded_.hasTotal)
        return;
    emit resultsLoaded(keyword_);
}

void SearchSession::stop()
{
    if (worker_)
        worker_->stop();
    worker_.reset();
    timer2_->stop();
}

void SearchSession::restartForTesting()
{
    stop();
    keyword_.clear();
    reply_.clear();
    loaded_ = {};
}

}  // namespace qz
