// qzserver: binds, opens (and optionally seeds) the database, builds the operations and serves
// until SIGINT or SIGTERM.
#include "app/ServerOptions.h"
#include "core/DemoCatalogue.h"
#include "core/Service.h"
#include "front/ServiceFront.h"
#include "storage/SqliteStorage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <exception>

namespace {

using namespace qz::server;

// The signal handler reaches the server only through this pointer. It is null before serve
// publishes its front and after run returns, and then a stop signal does nothing.
std::atomic<ServiceFront*> runningFront{nullptr};

extern "C" void onStopSignal(int)
{
    if (ServiceFront* front = runningFront.load())
        front->stop();
}

void installSignalHandlers()
{
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);  // a client that hangs up is an error code, not a death
}

// This creates every missing folder above the database file. A bare name resolves against the
// working folder; failure throws, and main turns that into exit code 1.
void ensureFolderOf(const std::string& path)
{
    const QString folder = QFileInfo(QString::fromStdString(path)).absolutePath();
    if (!QDir().mkpath(folder))
        throw std::runtime_error("cannot create folder " + folder.toStdString());
}

int serve(const ServerOptions& options)
{
    ServiceFront front(options.front);
    // The server binds before opening the database, because the default play host is built from
    // the port that bind returns.
    const int port = front.bind();

    ensureFolderOf(options.databasePath);
    SqliteStorage storage(options.databasePath);
    if (options.seedDemo) {
        const SeedResult seeded = seedDemo(storage);
        std::fprintf(stderr, "qzserver: demo catalogue: %zu of %zu resources added\n", seeded.added, seeded.offered);
    }
    ServiceConfig config;
    // With no play hosts configured, the list holds only this server's own host for the bound
    // port.
    config.playHosts = options.playHosts.empty() ? std::vector<std::string>{options.ownPlayHost(port)}
                                                 : options.playHosts;
    if (options.sessionLifetime)
        config.sessionTtl = *options.sessionLifetime;
    Service service(storage, config);
    front.setOperations(service);

    // The front is published only after its operations are set, so a stop signal never reaches a
    // half-built front.
    runningFront = &front;
    std::fprintf(stderr, "qzserver: database %s, %zu resources\n", options.databasePath.c_str(),
                 service.catalogueSize());
    // Tests and scripts read the port from this line.
    const bool v6 = options.front.listenHost.find(':') != std::string::npos;
    // A listen host containing a colon is taken as IPv6 and printed in brackets; host "::" with
    // port 8080 prints "[::]:8080".
    std::fprintf(stderr, "qzserver listening on %s%s%s:%d\n", v6 ? "[" : "", options.front.listenHost.c_str(),
                 v6 ? "]" : "", port);
    std::fflush(stderr);
    // This blocks until a stop signal makes the handler call stop.
    front.run();
    runningFront = nullptr;
    std::fprintf(stderr, "qzserver stopped\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qzserver"));
    installSignalHandlers();

    // Help goes to stdout with exit code 0, an option error gives code 2, and an exception from
    // serve gives code 1.
    const auto parsed = ServerOptions::parse(QCoreApplication::arguments());
    if (const auto* help = std::get_if<ServerOptions::Help>(&parsed)) {
        std::fputs(help->text.c_str(), stdout);
        return 0;
    }
    if (const auto* error = std::get_if<ServerOptions::Error>(&parsed)) {
        std::fprintf(stderr, "qzserver: %s\n", error->message.c_str());
        return 2;
    }
    try {
        return serve(std::get<ServerOptions>(parsed));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qzserver: %s\n", e.what());
        return 1;
    }
}
