/*
 * Implements the qzcall tool. run parses the command line, finds the operation in
 * iqz::operations(), checks the argument count, optionally reads --host through parseHost, then
 * sends the call through a ServiceProxy and prints the reply. All output is written as UTF-8 to
 * the given streams. Each failure becomes one "qzcall: " line on err together with an exit code:
 * Usage for bad input, or CallFailed when the proxy throws ServiceError.
 */
#include "QzCall.h"

#include "IqzContract.h"
#include "ServiceProxy.h"

#include "qzconfig.h"

#include <QCommandLineParser>

namespace qz {
namespace {

QString fromView(std::string_view text)
{
    // The length is passed explicitly because a string_view need not be NUL-terminated.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

void writeText(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // Writes the UTF-8 bytes as they are, without any newline translation or flush.
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

// Error texts may carry line breaks (SOAP faults do); the tool promises one line.
int fail(std::FILE* err, int code, const QString& message)
{
    // simplified() turns each run of whitespace, line breaks included, into one space and trims
    // both ends. For example, "a\n  b\n" becomes "a b".
    QString line = message.simplified();
    writeText(err, QStringLiteral("qzcall: ") + line + QLatin1Char('\n'));
    return code;
}

}  // namespace

// Accepts "host", "host:port", "[v6]" and "[v6]:port", and returns nullopt for anything else.
// Examples: "[::1]:8080" gives host "::1" and port 8080. "[::1]" gives host "::1" and defaultPort.
// "::1" is refused because it has more than one colon outside brackets.
std::optional<ServiceAddress> QzCall::parseHost(const QString& text, int defaultPort)
{
    QString host = text.trimmed();
    QString port;
    if (host.startsWith(QLatin1Char('['))) {
        const qsizetype close = host.indexOf(QLatin1Char(']'));
        if (close < 0)
            return std::nullopt;
        // rest is whatever follows the ']'. It must be empty or start with a colon.
        const QString rest = host.mid(close + 1);
        if (!rest.isEmpty() && !rest.startsWith(QLatin1Char(':')))
            return std::nullopt;
        // mid(1) drops the colon. An empty rest gives an empty port, so defaultPort is used.
        port = rest.mid(1);
        host = host.mid(1, close - 1);
        // "[::1]:" has a colon but no port digits, and is refused.
        if (rest == QLatin1String(":"))
            return std::nullopt;
    } else if (host.count(QLatin1Char(':')) == 1) {
        // With exactly one colon, "example:80" splits into host "example" and port "80".
        // "example:" leaves an empty port and is refused.
        port = host.section(QLatin1Char(':'), 1);
        host = host.section(QLatin1Char(':'), 0, 0);
        if (port.isEmpty())
            return std::nullopt;
    } else if (host.contains(QLatin1Char(':'))) {
        return std::nullopt;  // a bare IPv6 address needs brackets
    }
    if (host.isEmpty())
        return std::nullopt;
    int number = defaultPort;
    if (!port.isEmpty()) {
        bool ok = false;
        number = port.toInt(&ok);
        // Port text that is not a whole number fails toInt. 0 and values above 65535 are refused
        // too.
        if (!ok || number < 1 || number > 65535)
            return std::nullopt;
    }
    return ServiceAddress{host, number};
}

QString QzCall::operationList()
{
    QString text;
    // Writes one line per operation: the name, then each parameter name, with ":int" after Integer
    // parameters, for example "name a b:int".
    for (const iqz::Operation& op : iqz::operations()) {
        text += fromView(op.name);
        for (const iqz::Param& p : op.params) {
            text += QLatin1Char(' ') + fromView(p.name);
            if (p.type == iqz::ParamType::Integer)
                text += QLatin1String(":int");
        }
        text += QLatin1Char('\n');
    }
    return text;
}

int QzCall::run(const QStringList& arguments, std::FILE* out, std::FILE* err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Calls one operation of the IqzService service and prints its reply.\n"
        "Arguments follow the operation's parameters in order (see --list); an empty argument is \"\"."));
    // Arguments such as a negative idx must not be read as options.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption hostOption(QStringLiteral("host"),
                                        QStringLiteral("Service host and port (default %1:%2).")
                                            .arg(QStringLiteral(QZ_SERVICE_HOST))
                                            .arg(QZ_SERVICE_PORT),
                                        QStringLiteral("HOST[:PORT]"));
    const QCommandLineOption listOption(QStringLiteral("list"),
                                        QStringLiteral("List the operations and their parameters."));
    const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Show this help."));
    parser.addOption(hostOption);
    parser.addOption(listOption);
    parser.addOption(helpOption);
    parser.addPositionalArgument(QStringLiteral("OPERATION"), QStringLiteral("Operation name, letter case as listed."));
    parser.addPositionalArgument(QStringLiteral("ARG"), QStringLiteral("Its arguments."), QStringLiteral("[ARG…]"));

    // QCommandLineParser::parse takes the first element as the program name, so one is put in
    // front of the real arguments.
    if (!parser.parse(QStringList{QStringLiteral("qzcall")} + arguments))
        return fail(err, Usage, parser.errorText());
    // Help and list are checked before any operation lookup, so they work without other arguments.
    if (parser.isSet(helpOption)) {
        writeText(out, parser.helpText());
        return Replied;
    }
    if (parser.isSet(listOption)) {
        writeText(out, operationList());
        return Replied;
    }
    QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return fail(err, Usage, QStringLiteral("no operation given (try --list)"));
    const QString operation = positional.takeFirst();
    const iqz::Operation* op = iqz::findOperation(operation.toStdString());
    if (!op)
        return fail(err, Usage, QStringLiteral("no operation named %1 (try --list)").arg(operation));
    // The number of arguments must equal the operation's parameter count exactly. An empty value
    // has to be passed as "".
    if (positional.size() != qsizetype(op->params.size()))
        return fail(err, Usage,
                    QStringLiteral("%1 takes %2 arguments, not %3")
                        .arg(operation)
                        .arg(op->params.size())
                        .arg(positional.size()));

    // The address defaults to the values from qzconfig.h and is replaced only by a --host value
    // that parses.
    ServiceAddress address{QStringLiteral(QZ_SERVICE_HOST), QZ_SERVICE_PORT};
    if (parser.isSet(hostOption)) {
        const std::optional<ServiceAddress> parsed = parseHost(parser.value(hostOption), QZ_SERVICE_PORT);
        if (!parsed)
            return fail(err, Usage, QStringLiteral("cannot read host %1").arg(parser.value(hostOption)));
        address = *parsed;
    }
    try {
        ServiceProxy::Options options;
        options.address = address;
        ServiceProxy proxy(options);
        // The reply as it came, then one line break (so a reply's own last break shows).
        writeText(out, proxy.call(operation, positional) + QLatin1Char('\n'));
        return Replied;
    } catch (const ServiceError& e) {
        // The ServiceError text is read as UTF-8, and fail flattens it to one line, since fault
        // texts may contain line breaks.
        return fail(err, CallFailed, QString::fromUtf8(e.what()));
    }
}

}  // namespace qz
