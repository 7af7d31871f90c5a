#pragma once
// qzcall: one call of IqzService from the command line, through the client's own ServiceProxy.
//
//   qzcall [--host HOST[:PORT]] OPERATION [ARG…]   the reply and a line break on standard output
//   qzcall --list                                  the operations with their parameters
//
// Exit status: 0 with a reply, 1 when the call failed, 2 for a wrong command line.
#include <QStringList>

#include <cstdio>
#include <optional>

namespace qz {

struct ServiceAddress;

class QzCall {
public:
    enum Exit { Replied = 0, CallFailed = 1, Usage = 2 };

    // Runs the command line `arguments` (without the program name).
    static int run(const QStringList& arguments, std::FILE* out, std::FILE* err);

    // "host", "host:port", "[v6]", "[v6]:port"; the port defaults to `defaultPort`.
    static std::optional<ServiceAddress> parseHost(const QString& text, int defaultPort);

    // One line per operation: its name and its parameters, integers marked.
    static QString operationList();
};

}  // namespace qz
