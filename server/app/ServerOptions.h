#pragma once
// qzserver's command line:
//   qzserver [--listen ADDR:PORT] [--db FILE] [--public-url URL] [--play-host URL]…
//            [--threads N] [--session-lifetime SECONDS] [--seed-demo]
#include "front/FrontSettings.h"

#include <QStringList>

#include <chrono>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace qz::server {

struct ServerOptions {
    FrontSettings front;
    std::string databasePath;                             // empty: the user's data folder
    std::vector<std::string> playHosts;                   // empty: this server's own /play
    std::optional<std::chrono::seconds> sessionLifetime;  // empty: the service's default
    bool seedDemo = false;

    struct Help {
        std::string text;
    };
    struct Error {
        std::string message;
    };

    // `arguments` as the program got them (program name first).
    static std::variant<ServerOptions, Help, Error> parse(const QStringList& arguments);

    // Where the database lives when --db is not given: <data folder>/qzserver/qzserver.db.
    static std::string defaultDatabasePath();

    // The play-page base this server offers when no --play-host is given.
    std::string ownPlayHost(int boundPort) const;
};

}  // namespace qz::server
