#include "ui/start_up.h"

#include <unistd.h>
#include <QByteArray>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QtGlobal>
#include <cstdio>

#include <mutex>
#include <utility>

#include "ui/build_settings.h"

namespace gomoku::ui {

namespace {

constexpr char kProgram[] = "kestrova-gomoku";

QStringList Arguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    return arguments;
}

// The value of one of Qt's own options (-name value, or --name value), the last one given.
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

QString Environment(const char* name) {
    return qEnvironmentVariable(name);
}

// Qt's messages while the application object is made: held back, since a failure to open the
// display ends the program with one sentence instead.
struct HeldMessage {
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString message;
};

// Qt may log from its own threads too, such as the X event reader.
std::mutex heldLock;
bool holding = false;
QList<HeldMessage> held;
QtMessageHandler previousHandler = nullptr;
QByteArray sentence;  // ready before Qt runs, so the fatal path only writes it

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg) {
        std::fwrite(sentence.constData(), 1, static_cast<std::size_t>(sentence.size()), stderr);
        std::fflush(stderr);
        // Qt is half made: nothing of it may run any more, its exit handlers included.
        _exit(1);
    }
    {
        const std::lock_guard lock(heldLock);
        if (holding) {
            held.append(
                {type, context.file, context.function, context.category, context.line, message});
            return;
        }
    }
    // A thread's message that came just after Started(): the usual handler is back.
    qt_message_output(type, context, message);
}

}  // namespace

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
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("%s %.*s\n", kProgram, static_cast<int>(Version.size()), Version.data());
        return 0;
    }
    return std::nullopt;
}

QString NoDisplaySentence(const QStringList& arguments) {
    const QString program = QString::fromLatin1(kProgram);
    QString platform = QtOption(arguments, QLatin1StringView("platform"));
    if (platform.isEmpty()) {
        platform = Environment("QT_QPA_PLATFORM");
    }
    QString xDisplay = QtOption(arguments, QLatin1StringView("display"));
    if (xDisplay.isEmpty()) {
        xDisplay = Environment("DISPLAY");
    }
    const QString waylandDisplay = Environment("WAYLAND_DISPLAY");

    bool x = false;
    bool wayland = false;
    QStringList others;
    if (platform.isEmpty()) {
        if (xDisplay.isEmpty() && waylandDisplay.isEmpty()) {
            return QStringLiteral(
                       "%1: no display to show the window on: neither DISPLAY nor "
                       "WAYLAND_DISPLAY is set.")
                .arg(program);
        }
        // Qt's own choice: Wayland on a Wayland desktop, X where DISPLAY is set, else X.
        wayland = !waylandDisplay.isEmpty() || Environment("XDG_SESSION_TYPE") == u"wayland";
        x = !xDisplay.isEmpty() || !wayland;
    } else {
        for (const QString& candidate : platform.split(u';', Qt::SkipEmptyParts)) {
            const QString name = candidate.section(u':', 0, 0);
            if (name.startsWith(u"xcb")) {
                x = true;
            } else if (name.startsWith(u"wayland")) {
                wayland = true;
            } else {
                others.append(QStringLiteral("the Qt platform \"%1\"").arg(name));
            }
        }
    }
    QStringList missing;
    if (x) {
        missing.append(xDisplay.isEmpty() ? QStringLiteral("an X display (DISPLAY is not set)")
                                          : QStringLiteral("the display %1").arg(xDisplay));
    }
    if (wayland) {
        missing.append(
            QStringLiteral("the Wayland display %1")
                .arg(waylandDisplay.isEmpty() ? QStringLiteral("wayland-0") : waylandDisplay));
    }
    missing += others;
    if (missing.isEmpty()) {
        missing.append(QStringLiteral("any display"));
    }
    return QStringLiteral("%1: cannot open %2.").arg(program, missing.join(QStringLiteral(" or ")));
}

StartUpGuard::StartUpGuard(int argc, char** argv) {
    sentence = NoDisplaySentence(Arguments(argc, argv)).toLocal8Bit() + '\n';
    holding = true;
    previousHandler = qInstallMessageHandler(HoldMessage);
}

void StartUpGuard::Started() {
    QList<HeldMessage> messages;
    {
        const std::lock_guard lock(heldLock);
        if (!holding) {
            return;
        }
        holding = false;
        qInstallMessageHandler(previousHandler);
        messages = std::exchange(held, {});
    }
    for (const HeldMessage& m : messages) {
        const QMessageLogContext context(m.file.constData(), m.line, m.function.constData(),
                                         m.category.constData());
        qt_message_output(m.type, context, m.message);
    }
}

}  // namespace gomoku::ui
