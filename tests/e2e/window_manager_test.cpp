// The real program under the window managers of desktops: openbox and xfwm4, GNOME's mutter and
// KDE's kwin_x11 on a private Xvfb screen (GOMOKU_TEST_SCREEN, WIDTHxHEIGHTxDEPTH), and under
// mutter and kwin_wayland as headless Wayland compositors, where the program shows itself through
// their Xwayland (GOMOKU_TEST_DESKTOP picks: none for openbox and xfwm4, gnome-x11, kde-x11,
// gnome-wayland, kde-wayland). Checked: the window's frame at its opening place, or wholly on a
// screen too small for that with every square on it; the title-bar actions that the window and
// its boxes offer; a click on each outermost pixel of the board; and the error box over the
// window it blocks, kept above it and active through a click on the board and through being
// minimised, until its "确定" closes it.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QRect>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

#include "helper_process.h"
#include "poll_verify.h"
#include "private_tmp.h"
#include "session_bus.h"
#include "x_tools.h"

using gomoku::e2e::HelperProcess;
using gomoku::e2e::RunTool;
using gomoku::e2e::XDoTool;

namespace {

const QPoint kOpenAt(329, 130);
constexpr int kBoard = 550;

// What xprop prints of a property after its name and type ("NAME(TYPE) = value" or
// "NAME(TYPE): value"); empty where it is not set.
QString Value(const std::optional<QString>& printed) {
    if (!printed) {
        return {};
    }
    const QString rest = printed->mid(printed->indexOf(u')') + 1).trimmed();
    return rest.startsWith(u'=') || rest.startsWith(u':') ? rest.mid(1).trimmed() : QString();
}

QString Property(const QString& window, const char* name) {
    return Value(RunTool(QStringLiteral("xprop"), {"-id", window, QLatin1String(name)}));
}

QString RootProperty(const char* name) {
    return Value(RunTool(QStringLiteral("xprop"), {"-root", QLatin1String(name)}));
}

// The window id in a value such as "window id # 0x400006".
qulonglong WindowId(const QString& value) {
    return value.section(u'#', 1).section(u',', 0, 0).trimmed().toULongLong(nullptr, 16);
}

QList<int> Numbers(const QString& text) {
    QList<int> numbers;
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int value = part.trimmed().toInt(&ok, 0);
        if (ok) {
            numbers.append(value);
        }
    }
    return numbers;
}

// The window's client area on the screen.
std::optional<QRect> ClientArea(const QString& window) {
    const std::optional<QString> info = RunTool(QStringLiteral("xwininfo"), {"-id", window});
    if (!info) {
        return std::nullopt;
    }
    QRect client;
    for (const QString& line : info->split(u'\n')) {
        const QString value = line.section(u':', 1).trimmed();
        if (line.contains(u"Absolute upper-left X"))
            client.moveLeft(value.toInt());
        if (line.contains(u"Absolute upper-left Y"))
            client.moveTop(value.toInt());
        if (line.contains(u"Width"))
            client.setWidth(value.toInt());
        if (line.contains(u"Height"))
            client.setHeight(value.toInt());
    }
    return client;
}

// The window's outer frame: its client area and the extents that the window manager gives.
std::optional<QRect> Frame(const QString& window) {
    const QList<int> extents = Numbers(Property(window, "_NET_FRAME_EXTENTS"));
    const std::optional<QRect> client = ClientArea(window);
    if (extents.size() != 4 || !client) {
        return std::nullopt;
    }
    return client->adjusted(-extents[0], -extents[2], extents[1], extents[3]);
}

// _MOTIF_WM_HINTS: flags, functions, decorations.
constexpr int kFunctionMinimise = 0x8, kFunctionMaximise = 0x10;
constexpr int kDecorMinimise = 0x20, kDecorMaximise = 0x40;

// Where the program runs: which window managers, on which kind of display.
enum class Desktop { OtherX11, GnomeX11, KdeX11, GnomeWayland, KdeWayland };

Desktop TestDesktop() {
    const QString name = qEnvironmentVariable("GOMOKU_TEST_DESKTOP");
    return name == u"gnome-x11"       ? Desktop::GnomeX11
           : name == u"kde-x11"       ? Desktop::KdeX11
           : name == u"gnome-wayland" ? Desktop::GnomeWayland
           : name == u"kde-wayland"   ? Desktop::KdeWayland
                                      : Desktop::OtherX11;
}

bool OnWayland(Desktop desktop) {
    return desktop == Desktop::GnomeWayland || desktop == Desktop::KdeWayland;
}

// A headless Wayland compositor with its Xwayland, its bus and its runtime folder, started before
// this process's application object, which it shows its grabs through.
struct WaylandSession {
    QTemporaryDir runtime;
    gomoku::e2e::SessionBus bus;
    // mutter's remote-desktop sessions, which the pointer and keys go through, start only
    // beside a PipeWire daemon, though no one reads their stream.
    HelperProcess pipewire;
    HelperProcess compositor;
    QString waylandDisplay;

    // False, saying why on standard error, where it does not come up.
    bool Start(Desktop desktop, const QSize& screen);
};

// Every wait for a helper to come up or for the program to answer.
constexpr int kWaitMs = 20'000;
// A player's next click comes a moment after a box has gone. Sooner, window managers are still
// busy with the box: openbox let a click on the window go unanswered, and mutter, compositing
// an X display, kept a window's old picture on the screen for seconds when it drew within some
// tens of milliseconds after.
constexpr int kPlayerPauseMs = 250;

bool WaylandSession::Start(Desktop desktop, const QSize& screen) {
    const bool gnome = desktop == Desktop::GnomeWayland;
    const QString compositorName =
        gnome ? QStringLiteral("mutter") : QStringLiteral("kwin_wayland");
    QStringList tools{compositorName, "Xwayland", "xprop", "xwininfo", "xdotool"};
    if (gnome) {
        tools.append({QStringLiteral("pipewire"), QStringLiteral("xset")});
    }
    const QString missing = gomoku::e2e::MissingTools(tools);
    QString error;
    if (!missing.isEmpty() || !runtime.isValid() || !bus.Start(10'000, error)) {
        std::fprintf(stderr, "FAIL: %s\n", qPrintable(missing.isEmpty() ? error : missing));
        return false;
    }
    QProcessEnvironment env = gomoku::e2e::DesktopEnvironment(runtime.path(), bus);
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        env.remove(QLatin1String(variable));
    }
    if (gnome) {
        if (!pipewire.Start(QStringLiteral("pipewire"), {}, env, error)) {
            std::fprintf(stderr, "FAIL: %s\n", qPrintable(error));
            return false;
        }
        const QString socket = runtime.filePath(QStringLiteral("pipewire-0"));
        if (!gomoku::e2e::PollUntil([&] { return QFile::exists(socket); }, kWaitMs)) {
            std::fprintf(stderr, "FAIL: pipewire made no socket in time\n");
            return false;
        }
    }
    waylandDisplay = QStringLiteral("wayland-gomoku");
    const QString size = QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height());
    QString program = compositorName;
    QStringList arguments;
    if (gnome) {
        // The command that each runs once its Xwayland is up says on which display.
        arguments = QStringList{"--headless",
                                "--wayland",
                                "--virtual-monitor",
                                size,
                                "--wayland-display",
                                waylandDisplay,
                                "--",
                                "sh",
                                "-c",
                                "echo \"$DISPLAY $XAUTHORITY\"; exec sleep 3600"};
    } else {
        // Debian's binary has a file capability that a container cannot grant: a copy without
        // it, under the same name, which kwin goes by.
        program = runtime.filePath(QStringLiteral("bin/kwin_wayland"));
        QDir(runtime.path()).mkpath(QStringLiteral("bin"));
        const QString installed = QStandardPaths::findExecutable(compositorName);
        if (!QFile::copy(installed, program)) {
            std::fprintf(stderr, "FAIL: cannot copy %s\n", qPrintable(installed));
            return false;
        }
        env.insert(QStringLiteral("KWIN_WAYLAND_NO_PERMISSION_CHECKS"), QStringLiteral("1"));
        // Its applications come as one command line each.
        arguments = {"--virtual",
                     "--no-lockscreen",
                     "--xwayland",
                     "--socket",
                     waylandDisplay,
                     "--width",
                     QString::number(screen.width()),
                     "--height",
                     QString::number(screen.height()),
                     QStringLiteral("sh -c 'echo \"$DISPLAY $XAUTHORITY\"; exec sleep 3600'")};
    }
    if (!compositor.Start(program, arguments, env, error)) {
        std::fprintf(stderr, "FAIL: %s\n", qPrintable(error));
        return false;
    }
    // The display, and the file with the key to it where there is one.
    const std::optional<QString> line = compositor.ReadLine(kWaitMs);
    const QStringList display = line ? line->split(u' ', Qt::SkipEmptyParts) : QStringList();
    if (display.isEmpty() || !display[0].startsWith(u':')) {
        std::fprintf(stderr, "FAIL: %s gave no X display in time\n", qPrintable(compositorName));
        return false;
    }
    // The test's own Qt and the tools it runs go there; the program gets its environment anew.
    qputenv("DISPLAY", display[0].toLocal8Bit());
    if (display.size() > 1) {
        qputenv("XAUTHORITY", display[1].toLocal8Bit());
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().toLocal8Bit());
    qunsetenv("QT_SCALE_FACTOR");
    // The window manager names itself on the root window once it manages windows.
    if (!gomoku::e2e::PollUntil(
            [] {
                const std::optional<QString> check = gomoku::e2e::RunTool(
                    QStringLiteral("xprop"), {"-root", "_NET_SUPPORTING_WM_CHECK"});
                return check && check->contains(u'#');
            },
            kWaitMs)) {
        std::fprintf(stderr, "FAIL: %s's Xwayland has no window manager in time\n",
                     qPrintable(compositorName));
        return false;
    }
    return true;
}

// A pointer and keys on mutter's own seat, through its remote-desktop interface: what xdotool
// sends reaches only Xwayland, and mutter, which decides what is raised and active, never sees
// it. A remote-desktop session takes its pointer's place from a screen-cast stream of the
// monitor, in the monitor's pixels; on the one monitor at scale 1 these are the X root's.
class MutterSeat {
  public:
    // mutter ends the sessions of a client that leaves the bus.
    ~MutterSeat() {
        if (bus_) {
            QDBusConnection::disconnectFromBus(bus_->name());
        }
    }

    // False, with the reason in error, where the session does not start.
    bool Open(const QString& busAddress, QString& error) {
        bus_ = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(busAddress, QStringLiteral("gomoku-mutter-seat")));
        if (!bus_->isConnected()) {
            error = QStringLiteral("no bus: ") + bus_->lastError().message();
            return false;
        }
        QDBusMessage reply;
        if (!Call(kRemoteDesktop, QStringLiteral("/org/gnome/Mutter/RemoteDesktop"),
                  QStringLiteral("org.gnome.Mutter.RemoteDesktop"), QStringLiteral("CreateSession"),
                  {}, reply, error)) {
            return false;
        }
        session_ = reply.arguments().value(0).value<QDBusObjectPath>().path();
        if (!Call(kRemoteDesktop, session_, QStringLiteral("org.freedesktop.DBus.Properties"),
                  QStringLiteral("Get"), {kSessionInterface, QStringLiteral("SessionId")}, reply,
                  error)) {
            return false;
        }
        const QString id = reply.arguments().value(0).value<QDBusVariant>().variant().toString();
        const QString screenCast = QStringLiteral("org.gnome.Mutter.ScreenCast");
        if (!Call(screenCast, QStringLiteral("/org/gnome/Mutter/ScreenCast"), screenCast,
                  QStringLiteral("CreateSession"),
                  {QVariantMap{{QStringLiteral("remote-desktop-session-id"), id}}}, reply, error)) {
            return false;
        }
        const QString cast = reply.arguments().value(0).value<QDBusObjectPath>().path();
        // The monitor: an empty connector names the primary one.
        if (!Call(screenCast, cast, QStringLiteral("org.gnome.Mutter.ScreenCast.Session"),
                  QStringLiteral("RecordMonitor"), {QString(), QVariantMap()}, reply, error)) {
            return false;
        }
        stream_ = reply.arguments().value(0).value<QDBusObjectPath>().path();
        return Session(QStringLiteral("Start"), {}, error);
    }

    // The pointer to a point of the root window, and its left button pressed and let go there.
    // The seat's pointer appears at its first use, and the first motion may be lost: the motion
    // is sent again until the X server has the pointer there.
    bool Click(const QPoint& at, QString& error) {
        const bool arrived = gomoku::e2e::PollUntil(
            [&] {
                return Session(QStringLiteral("NotifyPointerMotionAbsolute"),
                               {stream_, double(at.x()), double(at.y())}, error) &&
                       PointerAt() == at;
            },
            kArriveMs);
        if (!arrived) {
            error += QStringLiteral(" pointer not at %1,%2 but at %3,%4")
                         .arg(at.x())
                         .arg(at.y())
                         .arg(PointerAt().x())
                         .arg(PointerAt().y());
            return false;
        }
        return Press(QStringLiteral("NotifyPointerButton"), QVariant::fromValue(kLeftButton),
                     error);
    }

    // The seat has no keyboard until its first use, and Xwayland takes up the new one only a
    // moment later: the keys sent before then are lost. Caps Lock, pressed until the X server
    // shows it on and then until off, while a window of the program has the keys.
    bool WakeKeyboard(QString& error) {
        for (const bool on : {true, false}) {
            const bool shown = gomoku::e2e::PollUntil(
                [&] {
                    return Press(QStringLiteral("NotifyKeyboardKeycode"),
                                 QVariant::fromValue(kCapsLockKey), error) &&
                           gomoku::e2e::PollUntil([&] { return CapsLockOn() == on; }, 1'000);
                },
                kArriveMs);
            if (!shown) {
                error += QStringLiteral(" Caps Lock never shown ") +
                         (on ? QStringLiteral("on") : QStringLiteral("off"));
                return false;
            }
        }
        return true;
    }

    bool Enter(QString& error) {
        return Press(QStringLiteral("NotifyKeyboardKeycode"), QVariant::fromValue(kEnterKey),
                     error);
    }

  private:
    static constexpr char kRemoteDesktop[] = "org.gnome.Mutter.RemoteDesktop";
    static constexpr char kSessionInterface[] = "org.gnome.Mutter.RemoteDesktop.Session";
    // Linux input codes: BTN_LEFT and KEY_ENTER.
    static constexpr int kLeftButton = 272;
    static constexpr uint kEnterKey = 28;
    static constexpr uint kCapsLockKey = 58;
    static constexpr int kArriveMs = 10'000;

    std::unique_ptr<QDBusConnection> bus_;
    QString session_;
    QString stream_;

    bool Call(const QString& service, const QString& path, const QString& interface,
              const QString& method, const QVariantList& arguments, QDBusMessage& reply,
              QString& error) {
        QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
        call.setArguments(arguments);
        reply = bus_->call(call, QDBus::Block, 10'000);
        if (reply.type() != QDBusMessage::ReplyMessage) {
            error = method + QStringLiteral(": ") + reply.errorName() + QStringLiteral(" ") +
                    reply.errorMessage();
            return false;
        }
        return true;
    }

    bool Session(const QString& method, const QVariantList& arguments, QString& error) {
        QDBusMessage reply;
        return Call(QLatin1String(kRemoteDesktop), session_, QLatin1String(kSessionInterface),
                    method, arguments, reply, error);
    }

    // Down, then up.
    bool Press(const QString& method, const QVariant& code, QString& error) {
        return Session(method, {code, true}, error) && Session(method, {code, false}, error);
    }

    static std::optional<bool> CapsLockOn() {
        static const QRegularExpression pattern(QStringLiteral("Caps Lock:\\s*(on|off)"));
        const QRegularExpressionMatch match =
            pattern.match(RunTool(QStringLiteral("xset"), {"q"}).value_or(QString()));
        return match.hasMatch() ? std::optional<bool>(match.captured(1) == u"on") : std::nullopt;
    }

    // Where the X server has the pointer, as xdotool reads it.
    static QPoint PointerAt() {
        static const QRegularExpression pattern(QStringLiteral("x:(-?\\d+) y:(-?\\d+)"));
        const QRegularExpressionMatch match =
            pattern.match(XDoTool({"getmouselocation"}).value_or(QString()));
        return match.hasMatch() ? QPoint(match.captured(1).toInt(), match.captured(2).toInt())
                                : QPoint(-1, -1);
    }
};

// openbox takes the window manager's key to close from here, and none else.
constexpr char kOpenboxConfig[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<openbox_config xmlns=\"http://openbox.org/3.4/rc\"/>\n";

}  // namespace

class WindowManagerTest final : public QObject {
    Q_OBJECT

  private:
    Desktop desktop_ = TestDesktop();
    gomoku::e2e::SessionBus bus_;
    QTemporaryDir home_;
    HelperProcess windowManager_;
    HelperProcess program_;
    QSize screen_;
    // On GNOME's Wayland session, the clicks and keys come through mutter's seat.
    std::unique_ptr<MutterSeat> seat_;

    // An X11 window manager on the Xvfb screen; nothing to start under a Wayland compositor.
    void StartWindowManager(const QString& name) {
        if (OnWayland(desktop_)) {
            return;
        }
        const QString missing = gomoku::e2e::MissingTools({name, "xprop", "xwininfo"});
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
        QVERIFY(home_.isValid());
        QString error;
        QVERIFY2(bus_.Start(10'000, error), qPrintable(error));
        QProcessEnvironment env = gomoku::e2e::DesktopEnvironment(home_.path(), bus_);
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        if (name == u"openbox") {
            QFile config(home_.filePath(QStringLiteral("rc.xml")));
            QVERIFY(config.open(QIODevice::WriteOnly));
            config.write(kOpenboxConfig);
            config.close();
            // It runs its start-up command once it manages windows.
            QVERIFY2(windowManager_.Start(name,
                                          {"--config-file", config.fileName(), "--sm-disable",
                                           "--startup", "echo ready"},
                                          env, error),
                     qPrintable(error));
            QVERIFY2(windowManager_.ReadLine(kWaitMs) == QStringLiteral("ready"),
                     "openbox did not come up");
            return;
        }
        const QStringList arguments =
            name == u"xfwm4"    ? QStringList{"--compositor=off", "--sm-client-disable"}
            : name == u"mutter" ? QStringList{"--x11", "--replace", "--sm-disable"}
                                : QStringList{"--replace"};
        QVERIFY2(windowManager_.Start(name, arguments, env, error), qPrintable(error));
        // It names itself on the root window once it has taken over the screen; xfwm4 says
        // which desktop area it leaves to windows only later.
        QVERIFY2(PollUntil(
                     [&] {
                         return !RootProperty("_NET_SUPPORTING_WM_CHECK").isEmpty() &&
                                (name != u"xfwm4" || !RootProperty("_NET_WORKAREA").isEmpty());
                     },
                     kWaitMs),
                 qPrintable(name + QStringLiteral(" did not come up")));
    }

    // The program as the desktop starts it: on GNOME's Wayland session it picks its platform
    // itself; elsewhere it is an X client.
    QProcessEnvironment ProgramEnvironment() const {
        QProcessEnvironment env = gomoku::e2e::ProgramEnvironment();
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        const bool gnome = desktop_ == Desktop::GnomeX11 || desktop_ == Desktop::GnomeWayland;
        if (desktop_ != Desktop::OtherX11) {
            env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"),
                       gnome ? QStringLiteral("GNOME") : QStringLiteral("KDE"));
            env.insert(QStringLiteral("XDG_SESSION_TYPE"),
                       OnWayland(desktop_) ? QStringLiteral("wayland") : QStringLiteral("x11"));
        }
        if (!OnWayland(desktop_)) {
            env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus_.Address());
        }
        if (desktop_ == Desktop::GnomeWayland) {
            env.remove(QStringLiteral("QT_QPA_PLATFORM"));
            env.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-gomoku"));
        }
        return env;
    }

    static bool PollUntil(const std::function<bool()>& condition, int timeoutMs) {
        return gomoku::e2e::PollUntil(condition, timeoutMs);
    }

    QStringList WindowsOfProgram() const {
        const std::optional<QString> found =
            XDoTool({"search", "--onlyvisible", "--pid", QString::number(program_.ProcessId())});
        return found ? found->split(u'\n', Qt::SkipEmptyParts) : QStringList();
    }

    // The program's one window other than the main window, once there is one.
    QString BoxOver(const QString& window, int timeoutMs = kWaitMs) {
        QString box;
        PollUntil(
            [&] {
                const QStringList windows = WindowsOfProgram();
                for (const QString& found : windows) {
                    if (found != window) {
                        box = found;
                    }
                }
                return windows.size() == 2 && !box.isEmpty();
            },
            timeoutMs);
        return box;
    }

    // A click that opens a box, and the box. Under the CI's parallel load a window manager now
    // and then loses a click on a window whose box has just gone (mutter on an X display, two
    // runs in some hundreds): with no box 5 s after the click, the player clicks once more.
    QString ClickForBox(const QString& window, const QPoint& at) {
        constexpr int kAgainMs = 5'000;
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (!Click(window, at)) {
                return {};
            }
            const QString box = BoxOver(window, attempt == 0 ? kAgainMs : kWaitMs);
            if (!box.isEmpty()) {
                return box;
            }
            qInfo("no box %d ms after the click at %d,%d: clicked again", kAgainMs, at.x(), at.y());
        }
        return {};
    }

    // A click at a point of the window's client area.
    bool Click(const QString& window, const QPoint& at) {
        if (!seat_) {
            return XDoTool({"mousemove", "--window", window, QString::number(at.x()),
                            QString::number(at.y()), "click", "1"})
                .has_value();
        }
        const std::optional<QRect> client = ClientArea(window);
        QString error;
        if (!client || !seat_->Click(client->topLeft() + at, error)) {
            std::fprintf(stderr, "click: %s\n", qPrintable(error));
            return false;
        }
        return true;
    }

    // Enter, to the window that has the keys.
    bool Enter() {
        if (!seat_) {
            return XDoTool({"key", "--clearmodifiers", "Return"}).has_value();
        }
        QString error;
        if (!seat_->Enter(error)) {
            std::fprintf(stderr, "Enter: %s\n", qPrintable(error));
            return false;
        }
        return true;
    }

  private slots:
    void initTestCase() {
        const QStringList size = qEnvironmentVariable("GOMOKU_TEST_SCREEN").split(u'x');
        screen_ = size.size() == 3 ? QSize(size[0].toInt(), size[1].toInt()) : QSize(1280, 1024);
    }

    void cleanup() {
        seat_.reset();
        program_.Stop();
        windowManager_.Stop();
        bus_.Stop();
    }

    void windowAndBox_data() {
        QTest::addColumn<QString>("manager");
        // openbox and kwin let no program take a title-bar button away: they offer to minimise
        // a box.
        QTest::addColumn<bool>("boxMinimisable");
        switch (desktop_) {
            case Desktop::OtherX11:
                QTest::newRow("openbox") << QStringLiteral("openbox") << true;
                QTest::newRow("xfwm4") << QStringLiteral("xfwm4") << false;
                break;
            case Desktop::GnomeX11:
                QTest::newRow("mutter") << QStringLiteral("mutter") << false;
                break;
            case Desktop::KdeX11:
                QTest::newRow("kwin_x11") << QStringLiteral("kwin_x11") << true;
                break;
            case Desktop::GnomeWayland:
                QTest::newRow("mutter Wayland") << QStringLiteral("mutter") << false;
                break;
            case Desktop::KdeWayland:
                QTest::newRow("kwin_wayland") << QStringLiteral("kwin_wayland") << true;
                break;
        }
    }

    void windowAndBox() {
        QFETCH(QString, manager);
        QFETCH(bool, boxMinimisable);
        StartWindowManager(manager);
        if (QTest::currentTestFailed()) {
            return;
        }
        QString error;
        if (desktop_ == Desktop::GnomeWayland) {
            seat_ = std::make_unique<MutterSeat>();
            QVERIFY2(seat_->Open(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), error),
                     qPrintable(error));
        }
        QVERIFY2(program_.Start(QStringLiteral(GOMOKU_PROGRAM), {}, ProgramEnvironment(), error),
                 qPrintable(error));
        // On GNOME's Wayland session too, the window is an X client: mutter frames it.
        QString window;
        GOMOKU_POLL_VERIFY(!(window = gomoku::e2e::VisibleWindowOf(program_.ProcessId())).isEmpty(),
                           kWaitMs);
        if (seat_) {
            GOMOKU_POLL_COMPARE(XDoTool({"getwindowfocus"}).value_or(QString()).trimmed(), window,
                                kWaitMs);
            QVERIFY2(seat_->WakeKeyboard(error), qPrintable(error));
        }

        // The frame where the program puts it: at its opening place where the screen holds it
        // there, otherwise wholly on the screen, its top left corner at least, and every square
        // of the board on the screen.
        std::optional<QRect> frame;
        GOMOKU_POLL_VERIFY((frame = Frame(window)) && frame->width() >= kBoard, kWaitMs);
        const QRect screen(QPoint(0, 0), screen_);
        const QRect wanted(kOpenAt, frame->size());
        const auto where = [&] {
            return QStringLiteral("frame at %1,%2 %3x%4 on %5x%6")
                .arg(frame->x())
                .arg(frame->y())
                .arg(frame->width())
                .arg(frame->height())
                .arg(screen_.width())
                .arg(screen_.height());
        };
        if (screen.contains(wanted)) {
            GOMOKU_POLL_VERIFY2((frame = Frame(window)) && frame->topLeft() == kOpenAt,
                                qPrintable(where()), kWaitMs);
        } else {
            const bool placed = PollUntil(
                [&] {
                    frame = Frame(window);
                    return frame && (frame->height() <= screen.height()
                                         ? screen.contains(*frame)
                                         : frame->y() == 0 && frame->left() >= 0 &&
                                               frame->right() < screen.width());
                },
                kWaitMs);
            QVERIFY2(placed, qPrintable(where()));
        }
        const std::optional<QRect> client = ClientArea(window);
        QVERIFY(client);
        // The board fills the client area below the menu bar; its squares end 25 pixels short
        // of its lower edge.
        const int boardTop = client->height() - kBoard;
        QVERIFY2(client->y() + boardTop + kBoard - 25 <= screen_.height(), qPrintable(where()));

        // Minimise and close, no maximise.
        const QString actions = Property(window, "_NET_WM_ALLOWED_ACTIONS");
        QVERIFY2(actions.contains(u"_NET_WM_ACTION_MINIMIZE"), qPrintable(actions));
        QVERIFY2(actions.contains(u"_NET_WM_ACTION_CLOSE"), qPrintable(actions));
        QVERIFY2(!actions.contains(u"_NET_WM_ACTION_MAXIMIZE"), qPrintable(actions));
        const QList<int> motif = Numbers(Property(window, "_MOTIF_WM_HINTS"));
        QVERIFY(motif.size() >= 3);
        QVERIFY(motif[1] & kFunctionMinimise);
        QVERIFY(!(motif[1] & kFunctionMaximise));
        QVERIFY(!(motif[2] & kDecorMaximise));

        // The error report of a click in the board's right margin.
        QVERIFY(Click(window, QPoint(545, boardTop + 250)));
        const QString box = BoxOver(window);
        QVERIFY(!box.isEmpty());
        QCOMPARE(
            Property(box, "WM_TRANSIENT_FOR").section(u'#', 1).trimmed().toULongLong(nullptr, 16),
            window.toULongLong());
        QVERIFY(Property(box, "_NET_WM_STATE").contains(u"_NET_WM_STATE_MODAL"));
        const QString boxActions = Property(box, "_NET_WM_ALLOWED_ACTIONS");
        QVERIFY2(boxActions.contains(u"_NET_WM_ACTION_CLOSE"), qPrintable(boxActions));
        QVERIFY2(!boxActions.contains(u"_NET_WM_ACTION_MAXIMIZE"), qPrintable(boxActions));
        QCOMPARE(boxActions.contains(u"_NET_WM_ACTION_MINIMIZE"), boxMinimisable);
        const QList<int> boxMotif = Numbers(Property(box, "_MOTIF_WM_HINTS"));
        QVERIFY(boxMotif.size() >= 3);
        QVERIFY(!(boxMotif[1] & (kFunctionMinimise | kFunctionMaximise)));
        QVERIFY(!(boxMotif[2] & (kDecorMinimise | kDecorMaximise)));

        // Over the window it blocks.
        std::optional<QRect> boxFrame;
        const bool over = PollUntil(
            [&] { return (boxFrame = Frame(box)) && frame->contains(boxFrame->center()); },
            kWaitMs);
        QVERIFY2(over, qPrintable(boxFrame ? QStringLiteral("box at %1,%2, window at %3,%4")
                                                 .arg(boxFrame->x())
                                                 .arg(boxFrame->y())
                                                 .arg(frame->x())
                                                 .arg(frame->y())
                                           : QStringLiteral("box without a frame")));
        // Room for its title as the window manager shows it ("… <2>" under kwin, beside the
        // main window's title): its text in a bold face a size larger, beside the title bar's
        // icon and buttons.
        const QString shown = Property(box, "_NET_WM_VISIBLE_NAME");
        if (!shown.isEmpty()) {
            QFont font = QGuiApplication::font();
            font.setBold(true);
            font.setPointSizeF(font.pointSizeF() * 1.25);
            const QFontMetrics metrics(font);
            const int needed =
                metrics.horizontalAdvance(shown.mid(1, shown.size() - 2)) + 5 * metrics.height();
            QVERIFY2(boxFrame->width() >= needed,
                     qPrintable(QStringLiteral("%1 px for %2, %3 needed")
                                    .arg(boxFrame->width())
                                    .arg(shown)
                                    .arg(needed)));
        }

        // A click on the board leaves the box above the window, and active.
        const auto boxOnTop = [&] {
            const QString stacking = RootProperty("_NET_CLIENT_LIST_STACKING");
            return stacking.section(u',', -1).trimmed().toULongLong(nullptr, 16) ==
                       box.toULongLong() &&
                   WindowId(RootProperty("_NET_ACTIVE_WINDOW")) == box.toULongLong();
        };
        GOMOKU_POLL_VERIFY(boxOnTop(), kWaitMs);
        for (const QPoint& at : {QPoint(100, 300), QPoint(200, 400), QPoint(300, 200)}) {
            QVERIFY(Click(window, at));
            GOMOKU_POLL_VERIFY(boxOnTop(), kWaitMs);
        }

        if (boxMinimisable) {
            // Minimised, it comes back, and so does the window it blocks; the box has the keys
            // again, not only the window manager's word for it. Three times: kwin answers in
            // its own time.
            const auto shown = [](const QString& w) {
                return Property(w, "WM_STATE").contains(u"window state: Normal");
            };
            for (int round = 0; round < 3; ++round) {
                QVERIFY(XDoTool({"windowminimize", box}));
                GOMOKU_POLL_VERIFY(shown(box) && shown(window) && boxOnTop() &&
                                       XDoTool({"getwindowfocus"}).value_or(QString()) == box,
                                   kWaitMs);
            }
        }

        // "确定", the box's default button, closes it; the game goes on.
        QVERIFY(Enter());
        GOMOKU_POLL_COMPARE(WindowsOfProgram(), QStringList{window}, kWaitMs);
        QVERIFY(program_.Running());
        QTest::qWait(kPlayerPauseMs);

        // The outermost pixels of the board area, and those of the margin right of and below the
        // squares: each gives the error report.
        for (const QPoint& pixel :
             {QPoint(0, 275), QPoint(275, 0), QPoint(0, 0), QPoint(549, 275), QPoint(275, 549),
              QPoint(549, 549), QPoint(525, 100), QPoint(100, 525), QPoint(547, 548)}) {
            const QString at = QStringLiteral("at %1,%2").arg(pixel.x()).arg(pixel.y());
            // A pointer on the seat stays on the screen: the pixels below it, on a screen too
            // small for the window, are out of a player's reach.
            if (seat_ && !screen.contains(client->topLeft() + pixel + QPoint(0, boardTop))) {
                qInfo("%s is below the screen", qPrintable(at));
                continue;
            }
            QVERIFY2(!ClickForBox(window, pixel + QPoint(0, boardTop)).isEmpty(), qPrintable(at));
            GOMOKU_POLL_VERIFY2(
                WindowId(RootProperty("_NET_ACTIVE_WINDOW")) != window.toULongLong(),
                qPrintable(at), kWaitMs);
            QVERIFY(Enter());
            GOMOKU_POLL_COMPARE(WindowsOfProgram(), QStringList{window}, kWaitMs);
            QTest::qWait(kPlayerPauseMs);
        }
        // The next pixel in counts for the first row and column: the user's stone there, and
        // the computer's answer. The picture is read where the X server holds the window's
        // pixels: an Xwayland hands back black for a window that its compositor shows.
        // Once the window has the keys again: the program is done with the last box.
        GOMOKU_POLL_COMPARE(WindowId(RootProperty("_NET_ACTIVE_WINDOW")), window.toULongLong(),
                            kWaitMs);
        // And the X server sends it the keys, not only the window manager's word for it.
        GOMOKU_POLL_COMPARE(XDoTool({"getwindowfocus"}).value_or(QString()).trimmed(), window,
                            kWaitMs);
        QVERIFY(Click(window, QPoint(1, boardTop + 1)));
        if (OnWayland(desktop_)) {
            return;
        }
        QString fault;
        GOMOKU_POLL_VERIFY2(
            (fault = gomoku::e2e::FirstMoveFault(
                 gomoku::e2e::GrabWindow(window, {0, boardTop, kBoard, kBoard}), 1, QPoint(0, 0)))
                .isEmpty(),
            qPrintable(fault), kWaitMs);
        QCOMPARE(WindowsOfProgram(), QStringList{window});
    }
};

int main(int argc, char** argv) {
    const QString screen = qEnvironmentVariableIsSet("GOMOKU_TEST_SCREEN")
                               ? qEnvironmentVariable("GOMOKU_TEST_SCREEN")
                               : QStringLiteral("1280x1024x24");
    const Desktop desktop = TestDesktop();
    if (!OnWayland(desktop)) {
        return gomoku::e2e::RunOnPrivateDisplay<WindowManagerTest>(argc, argv, screen);
    }
    if (!gomoku::e2e::EnterPrivateTmp(argv)) {
        return 1;
    }
    const QStringList size = screen.split(u'x');
    auto session = std::make_unique<WaylandSession>();
    if (size.size() != 3 || !session->Start(desktop, QSize(size[0].toInt(), size[1].toInt()))) {
        return 1;
    }
    QGuiApplication app(argc, argv);
    WindowManagerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_manager_test.moc"
