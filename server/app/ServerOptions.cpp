/*
 * Turns qzserver's argument list into one of three results: filled ServerOptions, a help text or
 * an error message. QCommandLineParser reads the arguments, then each value is checked in turn and
 * the first failure is returned at once. Two helpers back those checks: parseListen splits an
 * address and port, and isHttpUrl accepts only http(s) addresses with a host. defaultDatabasePath
 * and ownPlayHost derive values the parsed options leave open.
 */
#include "app/ServerOptions.h"

#include <QCommandLineParser>
#include <QDir>
#include <QStandardPaths>
#include <QUrl>

namespace qz::server {
namespace {

// "127.0.0.1:8099", "[::1]:8099", "0.0.0.0:80": an address and a port (0 lets the system choose).
bool parseListen(const QString& text, std::string& host, int& port)
{
    // Splitting at the last colon lets a bracketed IPv6 address keep its own colons: "[::1]:8099"
    // gives address "::1", port 8099. No colon, or a colon in the first position, fails.
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        return false;
    QString address = text.left(colon);
    if (address.startsWith(QLatin1Char('[')) && address.endsWith(QLatin1Char(']')))
        address = address.mid(1, address.size() - 2);
    else if (address.contains(QLatin1Char(':')))
        return false;  // an IPv6 address needs brackets
    bool ok = false;
    const int number = text.mid(colon + 1).toInt(&ok);
    // Empty brackets, as in "[]:80", leave an empty address and are rejected like a missing one.
    if (address.isEmpty() || !ok || number < 0 || number > 65535)
        return false;
    host = address.toStdString();
    port = number;
    return true;
}

bool isHttpUrl(const QString& text)
{
    // Only http and https with a non-empty host pass; a bare "films.example.com:8099" with no
    // scheme does not.
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
           && !url.host().isEmpty();
}

}  // namespace

std::variant<ServerOptions, ServerOptions::Help, ServerOptions::Error> ServerOptions::parse(
    const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("qzserver: the IqzService SOAP service of 翠鸮快映, its service description, the pages of the\n"
                       "service host and the play pages, over one SQLite database."));
    // The default value means --listen always has text, so parseListen runs even when the flag is
    // absent.
    const QCommandLineOption listen(QStringLiteral("listen"),
                                    QStringLiteral("Address and port to listen on (default 127.0.0.1:8099; port 0 "
                                                   "lets the system choose). Use 0.0.0.0:8099 or [::]:8099 to "
                                                   "serve other machines."),
                                    QStringLiteral("ADDR:PORT"), QStringLiteral("127.0.0.1:8099"));
    const QCommandLineOption db(QStringLiteral("db"),
                                QStringLiteral("SQLite database file, created when missing (default %1).")
                                    .arg(QString::fromStdString(defaultDatabasePath())),
                                QStringLiteral("FILE"));
    const QCommandLineOption publicUrl(
        QStringLiteral("public-url"),
        QStringLiteral("Base address clients reach this server at, e.g. http://films.example.com:8099; the service "
                       "description then gives URL/qzService.dll/soap/IqzService as the port's address (default: "
                       "taken from each request's Host header)."),
        QStringLiteral("URL"));
    const QCommandLineOption playHost(
        QStringLiteral("play-host"),
        QStringLiteral("Base address of a play-page host offered to clients by getplayurl; repeat for several "
                       "(default: this server's own /play pages)."),
        QStringLiteral("URL"));
    const QCommandLineOption threads(QStringLiteral("threads"),
                                     QStringLiteral("Worker threads serving requests (default 16)."),
                                     QStringLiteral("N"), QStringLiteral("16"));
    const QCommandLineOption sessionLifetime(
        QStringLiteral("session-lifetime"),
        QStringLiteral("Seconds a sign-in stays valid after the last heartbeat or call that proved the password "
                       "from its address, 1 to 86400 (default 600)."),
        QStringLiteral("SECONDS"));
    const QCommandLineOption seedDemo(QStringLiteral("seed-demo"),
                                      QStringLiteral("Add the demo catalogue to the database before serving "
                                                     "(resources already present are kept)."));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help."));
    for (const QCommandLineOption* option :
         {&listen, &db, &publicUrl, &playHost, &threads, &sessionLifetime, &seedDemo, &help})
        parser.addOption(*option);

    // Order of checks: unreadable arguments first, then help, then stray positional arguments, so
    // -h prints help even when other option values are invalid.
    if (!parser.parse(arguments))
        return Error{parser.errorText().toStdString()};
    if (parser.isSet(help))
        return Help{parser.helpText().toStdString()};
    if (!parser.positionalArguments().isEmpty())
        return Error{"unexpected argument: " + parser.positionalArguments().first().toStdString()};

    ServerOptions options;
    if (!parseListen(parser.value(listen), options.front.listenHost, options.front.listenPort))
        return Error{"cannot read --listen " + parser.value(listen).toStdString() + " (expected ADDR:PORT)"};
    // An explicit --db with an empty value gives an empty path and fails below, instead of falling
    // back to the default.
    options.databasePath = parser.isSet(db) ? parser.value(db).toStdString() : defaultDatabasePath();
    if (options.databasePath.empty())
        return Error{"--db needs a file name"};
    if (parser.isSet(publicUrl)) {
        if (!isHttpUrl(parser.value(publicUrl)))
            return Error{"--public-url must be an http(s) address: " + parser.value(publicUrl).toStdString()};
        options.front.publicUrl = parser.value(publicUrl).toStdString();
    }
    // Every occurrence is kept, in order; a single bad one fails the whole parse.
    for (const QString& host : parser.values(playHost)) {
        if (!isHttpUrl(host))
            return Error{"--play-host must be an http(s) address: " + host.toStdString()};
        options.playHosts.push_back(host.toStdString());
    }
    bool ok = false;
    // --threads has a default of "16", so a value is always present; accepted range is 1 to 256.
    options.front.workerThreads = parser.value(threads).toInt(&ok);
    if (!ok || options.front.workerThreads < 1 || options.front.workerThreads > 256)
        return Error{"--threads must be a number from 1 to 256"};
    // Left empty when the flag is absent, so the service's own lifetime applies.
    if (parser.isSet(sessionLifetime)) {
        const int seconds = parser.value(sessionLifetime).toInt(&ok);
        if (!ok || seconds < 1 || seconds > 86400)
            return Error{"--session-lifetime must be a number of seconds from 1 to 86400"};
        options.sessionLifetime = std::chrono::seconds(seconds);
    }
    options.seedDemo = parser.isSet(seedDemo);
    return options;
}

std::string ServerOptions::defaultDatabasePath()
{
    // The standard data folder can come back empty; the home-relative fallback keeps the path from
    // being rooted at "/qzserver".
    QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/.local/share");
    return (folder + QStringLiteral("/qzserver/qzserver.db")).toStdString();
}

std::string ServerOptions::ownPlayHost(int boundPort) const
{
    if (!front.publicUrl.empty()) {
        std::string base = front.publicUrl;
        while (!base.empty() && base.back() == '/')
            base.pop_back();
        return base + "/play";
    }
    std::string host = front.listenHost;
    if (host == "0.0.0.0" || host == "::")
        host = "127.0.0.1";  // the wildcard is no address to give out; --public-url says better
    else if (host.find(':') != std::string::npos)
        host = "[" + host + "]";
    return "http://" + host + ":" + std::to_string(boundPort) + "/play";
}

}  // namespace qz::server
