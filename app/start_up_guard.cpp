#include "app/start_up_guard.h"

#include <signal.h>
#include <QByteArray>
#include <QLatin1StringView>
#include <QList>
#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <atomic>
#include <mutex>
#include <optional>
#include <utility>

#include "app/command_line.h"
#include "app/platform_order.h"
#include "app/qt_messages.h"
#include "app/sentences.h"

namespace gomoku::app {

namespace {

// Qt's lines while the application object is made: held back, since a fatal failure ends the
// program with one sentence of its own instead. The file, function and category stay null
// where Qt gave none, so that they are handed on as Qt would print them.
struct HeldMessage {
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString message;
};

const char* OrNull(const QByteArray& text) {
    return text.isNull() ? nullptr : text.constData();
}

QByteArray Copy(const char* text) {
    return text == nullptr ? QByteArray() : QByteArray(text);
}

// Qt may log from its own threads too, such as the X event reader.
std::mutex heldLock;
bool holding = false;
QList<HeldMessage> held;
// The platform plugins that the loader could not load, with its reason, in Qt's words.
QStringList loaderLines;
QtMessageHandler previousHandler = nullptr;
// Made ready before Qt runs, so that the paths that end the program only write them.
QByteArray noDisplaySentence;
QByteArray lostXSentence;
QByteArray lostWaylandSentence;

// The library loader's debug lines name the reason that a plugin does not load; they are
// turned on while the application object is made, and kept to ourselves unless asked for.
constexpr char kLibraryCategory[] = "qt.core.library";
QLoggingCategory::CategoryFilter previousFilter = nullptr;
std::atomic<bool> libraryDebugAsked = false;

void LibraryDebugFilter(QLoggingCategory* category) {
    if (previousFilter != nullptr) {
        previousFilter(category);
    }
    if (qstrcmp(category->categoryName(), kLibraryCategory) == 0) {
        libraryDebugAsked = category->isDebugEnabled();
        category->setEnabled(QtDebugMsg, true);
    }
}

std::optional<QtMessageMatch> Match(const HeldMessage& m) {
    return MatchQtMessage(m.type, OrNull(m.category), m.message);
}

QString Names(const QStringList& names) {
    if (names.size() < 2) {
        return names.join(QString());
    }
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") +
           names.last();
}

// What Qt's fatal error while the application object was made means, from the lines before
// it: displays that did not open keep their one sentence; a platform plugin that did not load,
// or is not there, is named, followed by the loader's reason and Qt's list of the platforms
// that there are; anything else is said as Qt says it.
QByteArray FatalReport(const QString& fatal) {
    QStringList unloaded;
    QStringList missing;
    bool xDisplayFailed = false;
    bool waylandDisplayFailed = false;
    QStringList loader;
    {
        const std::lock_guard lock(heldLock);
        for (const HeldMessage& m : held) {
            const std::optional<QtMessageMatch> match = Match(m);
            if (!match) {
                continue;
            }
            switch (match->meaning) {
                case QtMessage::PluginNotLoaded:
                    unloaded.append(match->detail);
                    break;
                case QtMessage::PluginNotFound:
                    missing.append(match->detail);
                    break;
                case QtMessage::XDisplayFailed:
                    xDisplayFailed = true;
                    break;
                case QtMessage::WaylandDisplayFailed:
                    waylandDisplayFailed = true;
                    break;
                default:
                    break;
            }
        }
        loader = loaderLines;
    }
    QStringList broken;
    for (const QString& name : unloaded) {
        const bool display = (name == u"xcb" && xDisplayFailed) ||
                             (name.startsWith(u"wayland") && waylandDisplayFailed);
        if (!display && !broken.contains(name)) {
            broken.append(name);
        }
    }
    if (broken.isEmpty() && missing.isEmpty() && !unloaded.isEmpty()) {
        return noDisplaySentence;
    }
    QString available;
    for (const QString& line : fatal.split(u'\n')) {
        const std::optional<QtMessageMatch> match = MatchQtMessage(QtFatalMsg, nullptr, line);
        if (match && match->meaning == QtMessage::PlatformList) {
            available = match->detail;
        }
    }
    if (broken.isEmpty() && missing.isEmpty()) {
        QByteArray report = Line(QStringLiteral("%1: Qt could not set up the application.")
                                     .arg(QLatin1StringView(kProgram)));
        for (const QString& line : fatal.split(u'\n', Qt::SkipEmptyParts)) {
            report += Line(line);
        }
        return report;
    }
    QStringList parts;
    if (!missing.isEmpty()) {
        parts.append(QStringLiteral("there is no Qt platform plugin %1").arg(Names(missing)));
    }
    if (!broken.isEmpty()) {
        parts.append((broken.size() == 1 ? QStringLiteral("the Qt platform plugin %1 could not "
                                                          "be loaded")
                                         : QStringLiteral("the Qt platform plugins %1 could not "
                                                          "be loaded"))
                         .arg(Names(broken)));
    }
    QByteArray report = Line(QStringLiteral("%1: %2.").arg(QLatin1StringView(kProgram),
                                                           parts.join(QStringLiteral(", and "))));
    for (const QString& line : loader) {
        report += Line(line);
    }
    if (!available.isEmpty()) {
        report += Line(available);
    }
    return report;
}

void HandleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const std::optional<QtMessageMatch> match = MatchQtMessage(type, context.category, message);
    if (match) {
        switch (match->meaning) {
            // Qt waits for a thread that did not start, for ever (the D-Bus connection, the X
            // event reader): the program cannot go on.
            case QtMessage::ThreadFailed:
                End(Line(ThreadSentence(match->detail)));
            // Qt is about to leave on its own, in its own words and without cleaning up.
            case QtMessage::XConnectionBroke:
                End(lostXSentence);
            case QtMessage::WaylandConnectionBroke:
                End(lostWaylandSentence);
            default:
                break;
        }
    }
    bool fatalWhileMade = false;
    {
        const std::lock_guard lock(heldLock);
        if (holding && type == QtFatalMsg) {
            fatalWhileMade = true;
        } else if (holding) {
            if (qstrcmp(context.category, kLibraryCategory) == 0 && type == QtDebugMsg) {
                if (match && match->meaning == QtMessage::LoaderReason) {
                    loaderLines.append(match->detail);
                }
                if (!libraryDebugAsked) {
                    return;
                }
            }
            held.append({type, Copy(context.file), Copy(context.function), Copy(context.category),
                         context.line, message});
            return;
        }
    }
    if (fatalWhileMade) {
        End(FatalReport(message));
    }
    previousHandler(type, context, message);
}

}  // namespace

StartUpGuard::StartUpGuard(const PlatformOrder& order) {
    noDisplaySentence = Line(order.NoDisplaySentence());
    lostXSentence = Line(QStringLiteral("%1: lost the connection to the display %2.")
                             .arg(QLatin1StringView(kProgram), order.XDisplay()));
    lostWaylandSentence = Line(QStringLiteral("%1: lost the connection to the Wayland display %2.")
                                   .arg(QLatin1StringView(kProgram), order.WaylandDisplay()));
    // A write to a display that has gone must fail, not kill the program before Qt has seen
    // the broken connection. A handler, not SIG_IGN: the browser it starts gets the default.
    struct sigaction pipe {};
    pipe.sa_handler = [](int) {};
    sigemptyset(&pipe.sa_mask);
    sigaction(SIGPIPE, &pipe, nullptr);
    holding = true;
    previousFilter = QLoggingCategory::installFilter(LibraryDebugFilter);
    previousHandler = qInstallMessageHandler(HandleMessage);
}

void StartUpGuard::Started() {
    QList<HeldMessage> messages;
    {
        const std::lock_guard lock(heldLock);
        if (!holding) {
            return;
        }
        holding = false;
        messages = std::exchange(held, {});
        loaderLines.clear();
    }
    QLoggingCategory::installFilter(previousFilter);
    for (const HeldMessage& m : messages) {
        const QMessageLogContext context(OrNull(m.file), m.line, OrNull(m.function),
                                         OrNull(m.category));
        previousHandler(m.type, context, m.message);
    }
    bus_.Release();
}

}  // namespace gomoku::app
