// The program started where something other than a missing display goes wrong, each told in a
// sentence of its own with status 1, never a hang: a platform plugin that does not load, a
// display that takes the connection but never answers, too little memory for a thread; a slow
// display still starts the game, a missing session bus slows nothing and leaves nothing behind,
// and a display lost during the game ends it with one sentence.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QList>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "helper_process.h"
#include "sway_session.h"
#include "unused_display.h"
#include "x_server.h"
#include "x_tools.h"

using gomoku::e2e::ReadStones;
using gomoku::e2e::XServer;

namespace {

const QString kProgram = QStringLiteral(GOMOKU_PROGRAM);
const QString kThreadSentence =
    QStringLiteral("kestrova-gomoku: cannot start a thread: Resource temporarily unavailable.");
const QString kMemorySentence =
    QStringLiteral("kestrova-gomoku: not enough memory to start: the address space is limited to ");
const QString kPluginSentence =
    QStringLiteral("kestrova-gomoku: the Qt platform plugin xcb could not be loaded.");

// Generous for a loaded machine: a start that takes longer than this is taken for a hang.
constexpr int kStartBoundMs = 30'000;

struct Run {
    int status = -1;  // -1: it did not end by itself (or crashed)
    QString err;
    qint64 ms = 0;
};

// Runs the program to its end, at most boundMs from its start.
Run RunToEnd(const QStringList& arguments, const QProcessEnvironment& env, int boundMs,
             const std::function<void()>& modifier = {}) {
    QProcess process;
    process.setProcessEnvironment(env);
    if (modifier) {
        process.setChildProcessModifier(modifier);
    }
    process.start(kProgram, arguments);
    Run run;
    if (!process.waitForStarted(kStartBoundMs)) {
        return run;
    }
    QElapsedTimer clock;
    clock.start();
    const bool ended = process.waitForFinished(boundMs);
    run.ms = clock.elapsed();
    if (!ended) {
        process.kill();
        process.waitForFinished(kStartBoundMs);
    } else if (process.exitStatus() == QProcess::NormalExit) {
        run.status = process.exitCode();
    }
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

QString Describe(const Run& run) {
    return QStringLiteral("status %1 after %2 ms, standard error:\n%3")
        .arg(run.status)
        .arg(run.ms)
        .arg(run.err);
}

// A listening socket that takes connections into its backlog and never says a word.
struct SilentSocket {
    QLocalServer server;
    bool Listen(const QString& path) {
        QFile::remove(path);
        server.setSocketOptions(QLocalServer::WorldAccessOption);
        return server.listen(path);
    }
};

// An X display that answers late: each connection is passed on to the real server only after
// a delay, and from then on both ways as it comes.
class DelayedProxy final : public QObject {
  public:
    DelayedProxy(QString upstream, int delayMs) : upstream_(std::move(upstream)), delay_(delayMs) {
        connect(&server_, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* client = server_.nextPendingConnection()) {
                QTimer::singleShot(delay_, this, [this, client = QPointer(client)] {
                    if (client) {
                        Forward(client);
                    }
                });
            }
        });
    }
    bool Listen(const QString& path) {
        QFile::remove(path);
        return server_.listen(path);
    }

  private:
    void Forward(QLocalSocket* client) {
        auto* server = new QLocalSocket(client);
        connect(server, &QLocalSocket::connected, this, [client, server] {
            server->write(client->readAll());
            connect(client, &QLocalSocket::readyRead, server,
                    [client, server] { server->write(client->readAll()); });
            connect(server, &QLocalSocket::readyRead, client,
                    [client, server] { client->write(server->readAll()); });
        });
        connect(client, &QLocalSocket::disconnected, server, &QLocalSocket::disconnectFromServer);
        connect(server, &QLocalSocket::disconnected, client, &QLocalSocket::disconnectFromServer);
        server->connectToServer(upstream_);
    }

    QLocalServer server_;
    QString upstream_;
    int delay_;
};

QString SocketOf(const QString& display) {
    return QStringLiteral("/tmp/.X11-unix/X") + display.mid(1);
}

// The client area of a window without a frame: the 550 x 550 board under the menu bar, read
// from the server itself; side x side pixels of it at a scale factor.
QImage BoardOf(const QString& display, const QString& window, int side = 550) {
    xcb_connection_t* c = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    QImage board;
    const auto id = static_cast<xcb_window_t>(window.toULong());
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr), &std::free);
    if (geometry && geometry->width >= side && geometry->height >= side) {
        const auto top = static_cast<std::int16_t>(geometry->height - side);
        std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
            xcb_get_image_reply(c,
                                xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, id, 0, top,
                                              static_cast<std::uint16_t>(side),
                                              static_cast<std::uint16_t>(side), ~0u),
                                nullptr),
            &std::free);
        // 32 bits a pixel, as QImage's RGB32 on this byte order.
        if (image && xcb_get_image_data_length(image.get()) == side * side * 4) {
            board =
                QImage(xcb_get_image_data(image.get()), side, side, QImage::Format_RGB32).copy();
        }
    }
    xcb_disconnect(c);
    return board;
}

// Asks the window to close as a window manager's close button does: WM_DELETE_WINDOW.
bool AskToClose(const QString& display, const QString& window) {
    xcb_connection_t* c = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    const auto atom = [c](const char* name) {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(
                c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(qstrlen(name)), name), nullptr),
            &std::free);
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    };
    const xcb_atom_t protocols = atom("WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = atom("WM_DELETE_WINDOW");
    bool sent = false;
    if (protocols != XCB_ATOM_NONE && deleteWindow != XCB_ATOM_NONE) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = static_cast<xcb_window_t>(window.toULong());
        event.type = protocols;
        event.data.data32[0] = deleteWindow;
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(c, 0, event.window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&event));
        // A round trip: the server has handled the event before the connection goes.
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        sent = xcb_connection_has_error(c) == 0;
    }
    xcb_disconnect(c);
    return sent;
}

QStringList VisibleWindows(qint64 pid) {
    const std::optional<QString> windows =
        gomoku::e2e::XDoTool({"search", "--onlyvisible", "--pid", QString::number(pid)});
    return windows ? windows->split(u'\n', Qt::SkipEmptyParts) : QStringList();
}

// Waits until the program's window shows the board on this display: the window, or nothing
// when it did not come in time or the program ended first.
QString ShownWindow(const QProcess& program, const QString& display) {
    QString window;
    const bool shown = QTest::qWaitFor(
        [&] {
            if (program.state() == QProcess::NotRunning) {
                return true;
            }
            window = gomoku::e2e::VisibleWindowOf(program.processId());
            const QImage board = window.isEmpty() ? QImage() : BoardOf(display, window);
            return !board.isNull() && board.pixelColor(5, 5) == gomoku::e2e::BoardColour;
        },
        kStartBoundMs);
    return shown && program.state() == QProcess::Running ? window : QString();
}

// What a start under a limit of the address space came to.
enum class Outcome { Loader, Thread, Memory, Plugin, Runs, Wrong };

}  // namespace

class DisplayTest final : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir runtime_;
    XServer server_;
    QString display_;

    // The test's own display and runtime folder, no session bus and no Wayland.
    QProcessEnvironment Environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name :
             {"WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE", "QT_LOGGING_RULES",
              "DBUS_SESSION_BUS_ADDRESS", "QT_SCALE_FACTOR"}) {
            env.remove(QString::fromLatin1(name));
        }
        env.insert(QStringLiteral("DISPLAY"), display_);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        return env;
    }

    // Starts the program under a limit of its address space and waits until it has ended or
    // shown its window.
    // On this display, where one is given, at this scale factor.
    Outcome StartUnder(rlim_t kib, Run& run, const QString& display = QString(),
                       const QString& scale = QString()) {
        const QString on = display.isEmpty() ? display_ : display;
        // The X tools look on the display that DISPLAY names.
        qputenv("DISPLAY", on.toLocal8Bit());
        const auto restore = qScopeGuard([this] { qputenv("DISPLAY", display_.toLocal8Bit()); });
        QProcess process;
        QProcessEnvironment env = Environment();
        env.insert(QStringLiteral("DISPLAY"), on);
        if (!scale.isEmpty()) {
            env.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
        }
        process.setProcessEnvironment(env);
        process.setChildProcessModifier([kib] {
            const rlimit limit{kib * 1024, kib * 1024};
            setrlimit(RLIMIT_AS, &limit);
        });
        process.start(kProgram, {});
        run = {};
        if (!process.waitForStarted(kStartBoundMs)) {
            run.err = process.errorString();
            return Outcome::Wrong;
        }
        QElapsedTimer clock;
        clock.start();
        // Running is a window that shows the board.
        bool shown = false;
        while (!process.waitForFinished(50)) {
            const QStringList windows = VisibleWindows(process.processId());
            if (!windows.isEmpty() &&
                BoardOf(on, windows.first(), scale.isEmpty() ? 550 : 550 * scale.toInt())
                        .pixelColor(5, 5) == gomoku::e2e::BoardColour) {
                shown = true;
                break;
            }
            if (clock.hasExpired(kStartBoundMs)) {
                break;
            }
        }
        run.ms = clock.elapsed();
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(kStartBoundMs);
            run.err = QString::fromLocal8Bit(process.readAllStandardError());
            return shown ? Outcome::Runs : Outcome::Wrong;
        }
        run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.err = QString::fromLocal8Bit(process.readAllStandardError());
        const QString first = run.err.section(u'\n', 0, 0);
        if (run.status == 127 && run.err.contains(u"error while loading shared libraries")) {
            return Outcome::Loader;
        }
        if (run.status == 1 && run.err == kThreadSentence + u'\n') {
            return Outcome::Thread;
        }
        if (run.status == 1 && run.err.startsWith(kMemorySentence) && run.err == first + u'\n') {
            return Outcome::Memory;
        }
        if (run.status == 1 && first == kPluginSentence) {
            return Outcome::Plugin;
        }
        return Outcome::Wrong;
    }

  private slots:
    void initTestCase() {
        QVERIFY(runtime_.isValid());
        QFile::setPermissions(runtime_.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString missing = gomoku::e2e::MissingTools({"Xvfb", "xdotool"});
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
        QString error;
        display_ = server_.Start(QStringLiteral("Xvfb"), kStartBoundMs, error);
        QVERIFY2(!display_.isEmpty(), qPrintable(error));
        qputenv("DISPLAY", display_.toLocal8Bit());
    }

    // A library of the X plugin that is there but cannot be loaded: the plugin is named, with
    // the loader's reason and the platforms there are; the display, which works, is not blamed.
    void pluginUnloadable() {
        QTemporaryDir libraries;
        QVERIFY(libraries.isValid());
        QFile empty(libraries.filePath(QStringLiteral("libxcb-icccm.so.4")));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        QProcessEnvironment env = Environment();
        env.insert(QStringLiteral("LD_LIBRARY_PATH"), libraries.path());
        const Run run = RunToEnd({}, env, kStartBoundMs);
        QVERIFY2(run.status == 1, qPrintable(Describe(run)));
        const QStringList lines = run.err.split(u'\n', Qt::SkipEmptyParts);
        QVERIFY2(lines.size() == 3, qPrintable(Describe(run)));
        QCOMPARE(lines[0], kPluginSentence);
        QVERIFY2(lines[1].startsWith(u"Cannot load library ") &&
                     lines[1].contains(empty.fileName() + QStringLiteral(": file too short")),
                 qPrintable(lines[1]));
        QVERIFY2(lines[2].startsWith(u"Available platform plugins are: ") &&
                     lines[2].contains(u"xcb") && lines[2].contains(u"offscreen"),
                 qPrintable(lines[2]));
    }

    void silentDisplay_data() {
        QTest::addColumn<bool>("wayland");
        QTest::newRow("X11") << false;
        QTest::newRow("Wayland") << true;
    }

    // A socket that takes the connection and never answers: the display's sentence within 5 s.
    void silentDisplay() {
        QFETCH(bool, wayland);
        QProcessEnvironment env = Environment();
        SilentSocket socket;
        QString sentence;
        if (wayland) {
            env.remove(QStringLiteral("DISPLAY"));
            env.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("kestrova-silent"));
            QVERIFY(socket.Listen(runtime_.filePath(QStringLiteral("kestrova-silent"))));
            sentence = QStringLiteral(
                "kestrova-gomoku: cannot open the Wayland display kestrova-silent.\n");
        } else {
            const QString display = gomoku::e2e::UnusedXDisplay();
            QDir().mkpath(QStringLiteral("/tmp/.X11-unix"));
            QVERIFY(socket.Listen(SocketOf(display)));
            env.insert(QStringLiteral("DISPLAY"), display);
            sentence =
                QStringLiteral("kestrova-gomoku: cannot open the display %1.\n").arg(display);
        }
        const Run run = RunToEnd({}, env, 5'000);
        QFile::remove(socket.server.fullServerName());
        QVERIFY2(run.status == 1, qPrintable(Describe(run)));
        QCOMPARE(run.err, sentence);
    }

    // A display that answers only after 2 s still gets the game.
    void slowDisplay() {
        const QString display = gomoku::e2e::UnusedXDisplay();
        DelayedProxy proxy(SocketOf(display_), 2'000);
        QVERIFY(proxy.Listen(SocketOf(display)));
        QProcessEnvironment env = Environment();
        env.insert(QStringLiteral("DISPLAY"), display);
        gomoku::e2e::HelperProcess program;
        QString error;
        QVERIFY2(program.Start(kProgram, {}, env, error), qPrintable(error));
        // The proxy needs this event loop.
        QTRY_VERIFY_WITH_TIMEOUT(
            !VisibleWindows(program.ProcessId()).isEmpty() || !program.Running(), kStartBoundMs);
        const bool running = program.Running();
        program.Stop();
        QFile::remove(SocketOf(display));
        QVERIFY2(running, "the program ended instead of showing its window");
    }

    // A Wayland display that is not there, and the X display that is: Qt falls back to X, and
    // its lines about the first try are handed on as it writes them, without a stray ": ".
    void waylandFallsBackToX() {
        QProcessEnvironment env = Environment();
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("kestrova-none"));
        QProcess program;
        program.setProcessEnvironment(env);
        program.setReadChannel(QProcess::StandardError);
        program.start(kProgram, {});
        QVERIFY(program.waitForStarted(kStartBoundMs));
        const auto stop = qScopeGuard([&] {
            program.kill();
            program.waitForFinished(kStartBoundMs);
        });
        QTRY_VERIFY_WITH_TIMEOUT(!VisibleWindows(program.processId()).isEmpty(), kStartBoundMs);
        QTRY_VERIFY_WITH_TIMEOUT(program.canReadLine(), kStartBoundMs);
        QCOMPARE(QString::fromLocal8Bit(program.readLine()),
                 QStringLiteral("Failed to create wl_display (No such file or directory)\n"));
    }

    // A window closed as its close button closes it ends the game with status 0, and not a
    // word on standard error.
    void quietQuit() {
        QProcess program;
        program.setProcessEnvironment(Environment());
        program.start(kProgram, {});
        QVERIFY(program.waitForStarted(kStartBoundMs));
        const auto stop = qScopeGuard([&] {
            program.kill();
            program.waitForFinished(kStartBoundMs);
        });
        const QString window = ShownWindow(program, display_);
        QVERIFY(!window.isEmpty());
        QVERIFY(AskToClose(display_, window));
        const bool ended = program.waitForFinished(kStartBoundMs);
        const QString err = QString::fromLocal8Bit(program.readAllStandardError());
        QVERIFY2(ended,
                 qPrintable(QStringLiteral("the program did not end; standard error:\n") + err));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(err, QString());
    }

    void muteBesideLive_data() {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("xLive");
        QTest::addColumn<QString>("sentence");
        const QString both = QStringLiteral(
            "kestrova-gomoku: cannot open the display %1 or the Wayland display kestrova-mute.\n");
        QTest::newRow("Qt's own order, X answers") << QString() << true << QString();
        QTest::newRow("QT_QPA_PLATFORM=wayland;xcb, X answers")
            << QStringLiteral("wayland;xcb") << true << QString();
        QTest::newRow("Qt's own order, X not there either") << QString() << false << both;
        QTest::newRow("QT_QPA_PLATFORM=wayland, X never tried")
            << QStringLiteral("wayland") << true
            << QStringLiteral("kestrova-gomoku: cannot open the Wayland display kestrova-mute.\n");
    }

    // A Wayland socket that never answers beside an X display: the game opens on X, as Qt's
    // order takes the next platform after one that fails; where none is left, the sentence
    // names the displays that were tried.
    void muteBesideLive() {
        QFETCH(QString, platform);
        QFETCH(bool, xLive);
        QFETCH(QString, sentence);
        QProcessEnvironment env = Environment();
        SilentSocket socket;
        QVERIFY(socket.Listen(runtime_.filePath(QStringLiteral("kestrova-mute"))));
        const auto remove = qScopeGuard([&] { QFile::remove(socket.server.fullServerName()); });
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("kestrova-mute"));
        env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
        const QString x = xLive ? display_ : gomoku::e2e::UnusedXDisplay();
        env.insert(QStringLiteral("DISPLAY"), x);
        if (!platform.isEmpty()) {
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        }
        if (!sentence.isEmpty()) {
            const Run run = RunToEnd({}, env, 10'000);
            QVERIFY2(run.status == 1, qPrintable(Describe(run)));
            QCOMPARE(run.err, sentence.contains(u"%1") ? sentence.arg(x) : sentence);
            return;
        }
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(kProgram, {});
        QVERIFY(program.waitForStarted(kStartBoundMs));
        const auto stop = qScopeGuard([&] {
            program.kill();
            program.waitForFinished(kStartBoundMs);
        });
        const QString window = ShownWindow(program, display_);
        const bool running = !window.isEmpty();
        QVERIFY(!running || AskToClose(display_, window));
        const bool ended = program.waitForFinished(kStartBoundMs);
        const QString err = QString::fromLocal8Bit(program.readAllStandardError());
        QVERIFY2(running, qPrintable(QStringLiteral("no board shown:\n") + err));
        QVERIFY2(ended,
                 qPrintable(QStringLiteral("the program did not end; standard error:\n") + err));
        // Qt was never asked to wait on the mute socket, so it has nothing to say of it.
        QCOMPARE(err, QString());
    }

    // Without a session bus the window opens, and no process that the game started (D-Bus
    // would start a bus of its own for the display) is left once it has ended.
    void noSessionBus() {
        const QString value = QString::number(getpid()) + QStringLiteral("-bus");
        const QByteArray mark = "KESTROVA_TEST_MARK=" + value.toLatin1();
        QProcessEnvironment env = Environment();
        env.insert(QStringLiteral("KESTROVA_TEST_MARK"), value);
        gomoku::e2e::HelperProcess program;
        QString error;
        QVERIFY2(program.Start(kProgram, {}, env, error), qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT(
            !VisibleWindows(program.ProcessId()).isEmpty() || !program.Running(), kStartBoundMs);
        const qint64 pid = program.ProcessId();
        QVERIFY2(program.Running(), "the program ended instead of showing its window");
        program.Stop();
        // Every process that carries the program's environment on.
        QStringList left;
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool number = false;
            if (entry.toLongLong(&number) == pid || !number) {
                continue;
            }
            QFile environ(QStringLiteral("/proc/%1/environ").arg(entry));
            if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(mark)) {
                QFile command(QStringLiteral("/proc/%1/cmdline").arg(entry));
                command.open(QIODevice::ReadOnly);
                left.append(QString::fromLocal8Bit(command.readAll().replace('\0', ' ')));
                kill(static_cast<pid_t>(entry.toLongLong()), SIGTERM);
            }
        }
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u'\n')));
    }

    void displayLost_data() {
        QTest::addColumn<QString>("state");
        QTest::newRow("a game under way") << QStringLiteral("game");
        QTest::newRow("an error box open") << QStringLiteral("box");
        QTest::newRow("after 自动下棋, its five blinking") << QStringLiteral("auto");
    }

    // The X server ends under the game: one sentence and status 1, in every state of the game,
    // and under the sanitizers without a report.
    void displayLost() {
        QFETCH(QString, state);
        XServer server;
        QString error;
        const QString display = server.Start(QStringLiteral("Xvfb"), kStartBoundMs, error);
        QVERIFY2(!display.isEmpty(), qPrintable(error));
        qputenv("DISPLAY", display.toLocal8Bit());
        const auto restore = qScopeGuard([this] { qputenv("DISPLAY", display_.toLocal8Bit()); });
        QProcessEnvironment env = Environment();
        env.insert(QStringLiteral("DISPLAY"), display);
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(kProgram, {});
        QVERIFY(program.waitForStarted(kStartBoundMs));
        const auto stop = qScopeGuard([&] {
            program.kill();
            program.waitForFinished(kStartBoundMs);
        });
        const QString window = ShownWindow(program, display);
        QVERIFY(!window.isEmpty());
        const std::optional<gomoku::e2e::Rect> frame = gomoku::e2e::WindowGeometry(window);
        QVERIFY(frame);
        const int boardX = frame->x;
        const int boardY = frame->y + frame->height - 550;
        const auto click = [](int x, int y) {
            return gomoku::e2e::XDoTool(
                {"mousemove", "--sync", QString::number(x), QString::number(y), "click", "1"});
        };
        if (state == u"game") {
            QVERIFY(click(boardX + 287, boardY + 287));
            QTRY_VERIFY_WITH_TIMEOUT(ReadStones(BoardOf(display, window)).white.size() == 1,
                                     kStartBoundMs);
        } else if (state == u"box") {
            // Right of the last column: a range error, reported in a box.
            QVERIFY(click(boardX + 540, boardY + 287));
            QTRY_VERIFY_WITH_TIMEOUT(VisibleWindows(program.processId()).size() == 2,
                                     kStartBoundMs);
        } else {
            // "初始化" on the menu bar, then its third command.
            QVERIFY(click(boardX + 20, frame->y + (frame->height - 550) / 2));
            QTRY_VERIFY_WITH_TIMEOUT(VisibleWindows(program.processId()).size() == 2,
                                     kStartBoundMs);
            QVERIFY(gomoku::e2e::XDoTool({"key", "Down", "Down", "Down", "Return"}));
            QTRY_VERIFY_WITH_TIMEOUT(ReadStones(BoardOf(display, window)).black.size() >= 5,
                                     kStartBoundMs);
        }
        server.Stop();
        QVERIFY2(program.waitForFinished(kStartBoundMs), "the program did not end");
        const QString err = QString::fromLocal8Bit(program.readAllStandardError());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(err, QStringLiteral("kestrova-gomoku: lost the connection to the display %1.\n")
                          .arg(display));
        QCOMPARE(program.exitCode(), 1);
    }

    // The compositor ends under the game, a native Wayland client: the same sentence for the
    // Wayland display.
    void waylandLost() {
        gomoku::e2e::SwaySession sway;
        QString error;
        QVERIFY2(sway.Start(1, QStringLiteral(GOMOKU_VIRTUAL_POINTER), error), qPrintable(error));
        QProcessEnvironment env = sway.ClientEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(kProgram, {});
        QVERIFY(program.waitForStarted(kStartBoundMs));
        const auto stop = qScopeGuard([&] {
            program.kill();
            program.waitForFinished(kStartBoundMs);
        });
        QTRY_VERIFY_WITH_TIMEOUT(sway.WindowOf(program.processId()).has_value(), kStartBoundMs);
        sway.Stop();
        QVERIFY2(program.waitForFinished(kStartBoundMs), "the program did not end");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(QString::fromLocal8Bit(program.readAllStandardError()),
                 QStringLiteral("kestrova-gomoku: lost the connection to the Wayland display %1.\n")
                     .arg(env.value(QStringLiteral("WAYLAND_DISPLAY"))));
        QCOMPARE(program.exitCode(), 1);
    }

    void addressSpaceLimits_data() {
        QTest::addColumn<QString>("scale");
        QTest::addColumn<QString>("screen");
        QTest::newRow("scale 1") << QStringLiteral("1") << QString();
        // Four times the pixels: the board's picture, the window's back buffer and the X
        // server's shared segment for it grow by about 10 MiB. The window must fit on the
        // screen to be read back.
        QTest::newRow("scale 2") << QStringLiteral("2") << QStringLiteral("1600x1400x24");
    }

    // From the limit at which the program's libraries no longer load up to well above the one at
    // which the game runs, every start ends in a sentence that names what failed (no thread, too
    // little memory, a plugin that cannot be loaded), or runs with its board painted: never a
    // hang, a crash, an abort or the wrong diagnosis. The limits go 160 MiB beyond the first at
    // which it runs, past the band where a thread's malloc arena (64 MiB, 128 while it is
    // aligned) first fits and leaves too little for the rest. Where no thread can start, the
    // thread's sentence comes at once.
    void addressSpaceLimits() {
#if GOMOKU_SANITIZED
        QSKIP(
            "a sanitizer build reserves terabytes of shadow memory and cannot start under a "
            "limit of the address space");
#endif
        QFETCH(QString, scale);
        QFETCH(QString, screen);
        XServer server;
        QString display;
        if (!screen.isEmpty()) {
            QString error;
            display = server.Start(QStringLiteral("Xvfb"), kStartBoundMs, error, screen);
            QVERIFY2(!display.isEmpty(), qPrintable(error));
        }
        const auto name = [](Outcome o) {
            switch (o) {
                case Outcome::Loader:
                    return "the loader fails";
                case Outcome::Thread:
                    return "no thread";
                case Outcome::Memory:
                    return "too little memory";
                case Outcome::Plugin:
                    return "no plugin";
                case Outcome::Runs:
                    return "runs";
                case Outcome::Wrong:
                    break;
            }
            return "WRONG";
        };
        constexpr rlim_t kStep = 1024;  // KiB
        Run run;
        // The bounds first, halving the distance: the last limit at which the loader fails, and
        // the first at which the game runs.
        rlim_t low = 16 * kStep;
        rlim_t high = 2048 * kStep;
        QVERIFY2(StartUnder(low, run, display, scale) == Outcome::Loader,
                 qPrintable(Describe(run)));
        QVERIFY2(StartUnder(high, run, display, scale) == Outcome::Runs, qPrintable(Describe(run)));
        rlim_t loaderTop = low;
        rlim_t top = high;
        while (top - loaderTop > kStep) {
            const rlim_t middle = (loaderTop + top) / 2 / kStep * kStep;
            (StartUnder(middle, run, display, scale) == Outcome::Loader ? loaderTop : top) = middle;
        }
        rlim_t runsFrom = high;
        rlim_t bottom = loaderTop;
        while (runsFrom - bottom > kStep) {
            const rlim_t middle = (bottom + runsFrom) / 2 / kStep * kStep;
            (StartUnder(middle, run, display, scale) == Outcome::Runs ? runsFrom : bottom) = middle;
        }
        // Then every limit from there on. Near the bounds a start may go either way (the room
        // left depends on what the libraries map first); each must end in a true sentence or a
        // window.
        QStringList seen;
        int threads = 0;
        for (rlim_t kib = loaderTop; kib <= runsFrom + 160 * kStep; kib += kStep) {
            const Outcome outcome = StartUnder(kib, run, display, scale);
            seen.append(
                QStringLiteral("%1 KiB: %2").arg(kib).arg(QLatin1StringView(name(outcome))));
            QVERIFY2(outcome != Outcome::Wrong,
                     qPrintable(QStringLiteral("at %1 KiB: %2").arg(kib).arg(Describe(run))));
            if (outcome == Outcome::Thread) {
                ++threads;
                QVERIFY2(run.ms < 5'000, qPrintable(Describe(run)));
            }
        }
        QVERIFY2(threads > 0, qPrintable(seen.join(u'\n')));
        qInfo("%s", qPrintable(seen.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(DisplayTest)

#include "display_test.moc"
