#include "app/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "ui/build_settings.h"

namespace gomoku::app {

namespace {

// The status of an answer on standard output: 1, saying so, when it could not be written (a full
// disk, a closed pipe), since an answer that nobody got is no success.
int Written() {
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) {
        return 0;
    }
    const int error = errno;
    std::fprintf(stderr, "%s: cannot write to standard output: %s.\n", kProgram,
                 std::strerror(error));
    return 1;
}

}  // namespace

QStringList Arguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    return arguments;
}

QString QtOption(const QStringList& arguments, QLatin1StringView name) {
    QString value;
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        QStringView argument = arguments[i];
        if (argument.startsWith(u"--")) {
            argument = argument.mid(1);
        }
        if (argument.startsWith(u'-') && argument.mid(1) == name) {
            value = arguments[++i];
        }
    }
    return value;
}

std::optional<int> AnswerCommandLine(int argc, char** argv) {
    QCommandLineParser parser;
    // Qt's own options are single-dash words (-platform, -style): never groups of letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(help);
    parser.addOption(version);
    // Unknown options are Qt's or nobody's: they are not an error here.
    parser.parse(Arguments(argc, argv));
    if (parser.isSet(help)) {
        std::printf(
            "Usage: %s [--help | --version] [Qt options]\n"
            "Kestrova Gomoku: five in a row against the computer on a 20 x 20 board.\n"
            "\n"
            "  -h, --help     show this text and exit\n"
            "  -v, --version  show the version and exit\n"
            "\n"
            "Qt's own options apply, for example -platform wayland, -platform xcb,\n"
            "-display :1 or -style Fusion. The game reads no other argument.\n",
            kProgram);
        return Written();
    }
    if (parser.isSet(version)) {
        std::printf("%s %.*s\n", kProgram, static_cast<int>(ui::Version.size()),
                    ui::Version.data());
        return Written();
    }
    return std::nullopt;
}

}  // namespace gomoku::app
