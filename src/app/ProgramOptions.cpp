/*
 * Parses the command line with Qt's parser, checks any --service address, then loads the
 * configuration files with that address and applies them to the run.
 */
#include "ProgramOptions.h"

#include "ProgramConfig.h"

#include "qzconfig.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

namespace qz {

bool applyProgramOptions(const QStringList& arguments)
{
    QCoreApplication::setApplicationVersion(QStringLiteral(QZ_CLIENT_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("翠鸮快映, the film client"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption service(QStringLiteral("service"),
                                     QStringLiteral("The service to use (port %1 unless given).").arg(QZ_SERVICE_PORT),
                                     QStringLiteral("HOST[:PORT]"));
    parser.addOption(service);
    parser.process(arguments);

    const QString serviceOption = parser.value(service);
    // Only a --service actually given is checked; without it the empty value still goes on to
    // ProgramConfig::load.
    if (parser.isSet(service) && !parseServiceAddress(serviceOption, QZ_SERVICE_PORT)) {
        // The message names the program by the last part of its path, so /usr/bin/cuixiao prints
        // as "cuixiao".
        std::fprintf(stderr, "%s: --service %s is no HOST[:PORT]\n",
                     qUtf8Printable(QCoreApplication::applicationFilePath().section(u'/', -1)),
                     qUtf8Printable(serviceOption));
        return false;
    }
    applyProgramConfig(ProgramConfig::load(ProgramConfig::files(), serviceOption));
    return true;
}

}  // namespace qz
