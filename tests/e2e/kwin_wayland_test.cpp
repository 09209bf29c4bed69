// The real program as KDE's Wayland session starts it, under a headless kwin_wayland with its
// Xwayland: it picks the native Wayland platform itself. The pointer and the keys come through
// kwin's fake-input protocol (the program built from fake_input.cpp); where the windows are,
// which is active and on top and what their title bars offer is kwin's own word, from a script
// that kwin runs and that reports back over D-Bus; the board's picture is kwin's screen grab.
// Checked: the window is a Wayland one with its title, minimise and close and no maximise; a
// click in the board's margin gives the error box over the window, active and on top, with
// room for its title as kwin shows it; clicks on the board leave it so, and so does being
// minimised by kwin; Enter closes it and the window is active again; each outermost pixel of
// the board area gives the box; the next pixel in plays, and the computer answers.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <QByteArray>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRect>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <optional>
#include <utility>

#include "helper_process.h"
#include "poll_verify.h"
#include "private_tmp.h"
#include "session_bus.h"
#include "x_tools.h"

using gomoku::e2e::HelperProcess;

namespace {

// Every wait for a helper to come up or for the program or kwin to answer.
constexpr int kWaitMs = 20'000;
constexpr int kBoard = 550;
const QSize kScreen(1280, 1024);
const QString kWaylandDisplay = QStringLiteral("wayland-gomoku");
// evdev's codes, as kwin takes them.
constexpr int kLeftButton = 0x110;
constexpr int kEnterKey = 28;

// A window as kwin sees it.
struct KWinWindow {
    QString caption;
    qint64 pid = 0;
    bool active = false;
    bool transient = false;
    bool minimized = false;
    bool x11 = false;
    bool minimizable = false;
    bool maximizable = false;
    bool closeable = false;
    bool resizeable = false;
    int stacking = 0;
    QRect frame;
    QRect client;  // the surface: inside the title bar and border that kwin draws
};

QRect JsonRect(const QJsonValue& value) {
    const QJsonArray r = value.toArray();
    return QRect(qRound(r[0].toDouble()), qRound(r[1].toDouble()), qRound(r[2].toDouble()),
                 qRound(r[3].toDouble()));
}

// Run by kwin: what the test asks of it first (%3), then every window it manages, reported to
// the test's connection.
constexpr char kProbeScript[] = R"(
var windows = workspace.clientList();
%3
var seen = [];
for (var i = 0; i < windows.length; ++i) {
    var w = windows[i];
    var f = w.frameGeometry;
    var b = w.bufferGeometry;
    seen.push({caption: w.caption, pid: w.pid, active: w.active, transient: w.transient,
               minimized: w.minimized,
               x11: w.windowId !== undefined, minimizable: w.minimizable,
               maximizable: w.maximizable, closeable: w.closeable, resizeable: w.resizeable,
               stacking: w.stackingOrder, frame: [f.x, f.y, f.width, f.height],
               client: [b.x, b.y, b.width, b.height]});
}
callDBus("%1", "/", "io.github.kestrova.GomokuTest", "Report", "%2", JSON.stringify(seen));
)";

// Where kwin's scripts report to.
class ScriptReports final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.github.kestrova.GomokuTest")

  public:
    std::optional<QString> Take(const QString& token) {
        if (!reports_.contains(token)) {
            return std::nullopt;
        }
        return reports_.take(token);
    }

  public slots:
    void Report(const QString& token, const QString& json) { reports_.insert(token, json); }

  private:
    QHash<QString, QString> reports_;
};

QString Describe(const std::optional<QList<KWinWindow>>& windows) {
    if (!windows) {
        return QStringLiteral("kwin did not report its windows");
    }
    QStringList lines;
    for (const KWinWindow& w : *windows) {
        QString line = QStringLiteral("\"%1\" pid %2 at %3,%4 %5x%6, stacking %7")
                           .arg(w.caption)
                           .arg(w.pid)
                           .arg(w.frame.x())
                           .arg(w.frame.y())
                           .arg(w.frame.width())
                           .arg(w.frame.height())
                           .arg(w.stacking);
        for (const auto& [set, name] :
             {std::pair{w.active, "active"}, std::pair{w.transient, "transient"},
              std::pair{w.minimized, "minimised"}}) {
            if (set) {
                line += QStringLiteral(", ") + QLatin1String(name);
            }
        }
        lines.append(line);
    }
    return lines.isEmpty() ? QStringLiteral("no windows") : lines.join(QStringLiteral("; "));
}

// The program's windows: its main window, and its box once there is one.
struct ProgramWindows {
    std::optional<KWinWindow> main;
    std::optional<KWinWindow> box;
    int count = 0;
    int topStacking = -1;  // of every window kwin manages
};

ProgramWindows Of(const std::optional<QList<KWinWindow>>& windows, qint64 pid) {
    ProgramWindows found;
    if (!windows) {
        return found;
    }
    for (const KWinWindow& w : *windows) {
        found.topStacking = qMax(found.topStacking, w.stacking);
        if (w.pid != pid) {
            continue;
        }
        ++found.count;
        (w.transient ? found.box : found.main) = w;
    }
    return found;
}

// The box is open, alone beside the window: both shown, the box above every window, and
// active.
bool BoxOnTopAndActive(const ProgramWindows& windows) {
    return windows.count == 2 && windows.main && windows.box && windows.box->active &&
           !windows.main->active && !windows.box->minimized && !windows.main->minimized &&
           windows.box->stacking == windows.topStacking;
}

// The window is alone again, and active.
bool WindowAloneAndActive(const ProgramWindows& windows) {
    return windows.count == 1 && windows.main && windows.main->active && !windows.main->minimized;
}

}  // namespace

class KWinWaylandTest final : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir runtime_;
    gomoku::e2e::SessionBus bus_;
    HelperProcess kwin_;
    HelperProcess input_;
    HelperProcess program_;
    QString xDisplay_;
    QString xAuthority_;
    std::optional<QDBusConnection> connection_;
    ScriptReports reports_;
    int probes_ = 0;
    std::optional<QList<KWinWindow>> seen_;  // as the last look found them

    // Every window that kwin manages, once kwin has run `first` (a script's statements, with
    // `windows` at hand); nothing when its script did not report in time.
    std::optional<QList<KWinWindow>> Windows(const QString& first) {
        const QString token = QString::number(++probes_);
        const QString plugin = QStringLiteral("gomoku-probe-") + token;
        QFile script(runtime_.filePath(plugin + QStringLiteral(".js")));
        if (!script.open(QIODevice::WriteOnly)) {
            return std::nullopt;
        }
        script.write(QString::fromLatin1(kProbeScript)
                         .arg(connection_->baseService(), token, first)
                         .toUtf8());
        script.close();
        const auto scripting = [&](const char* method, const QVariantList& arguments) {
            QDBusMessage call = QDBusMessage::createMethodCall(
                QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
                QStringLiteral("org.kde.kwin.Scripting"), QLatin1String(method));
            call.setArguments(arguments);
            return connection_->call(call, QDBus::Block, kWaitMs);
        };
        const QDBusMessage loaded = scripting("loadScript", {script.fileName(), plugin});
        const int id = loaded.arguments().value(0, -1).toInt();
        std::optional<QString> report;
        if (loaded.type() == QDBusMessage::ReplyMessage && id >= 0) {
            const QDBusMessage run = QDBusMessage::createMethodCall(
                QStringLiteral("org.kde.KWin"), QStringLiteral("/%1").arg(id),
                QStringLiteral("org.kde.kwin.Script"), QStringLiteral("run"));
            if (connection_->call(run, QDBus::Block, kWaitMs).type() ==
                QDBusMessage::ReplyMessage) {
                const QDeadlineTimer deadline(kWaitMs);
                while (!(report = reports_.Take(token)) && !deadline.hasExpired()) {
                    QTest::qWait(10);
                }
            }
        }
        scripting("unloadScript", {plugin});
        script.remove();
        if (!report) {
            return std::nullopt;
        }
        QList<KWinWindow> windows;
        for (const QJsonValue& value : QJsonDocument::fromJson(report->toUtf8()).array()) {
            const QJsonObject o = value.toObject();
            KWinWindow w;
            w.caption = o.value(u"caption").toString();
            w.pid = o.value(u"pid").toInteger();
            w.active = o.value(u"active").toBool();
            w.transient = o.value(u"transient").toBool();
            w.minimized = o.value(u"minimized").toBool();
            w.x11 = o.value(u"x11").toBool();
            w.minimizable = o.value(u"minimizable").toBool();
            w.maximizable = o.value(u"maximizable").toBool();
            w.closeable = o.value(u"closeable").toBool();
            w.resizeable = o.value(u"resizeable").toBool();
            w.stacking = o.value(u"stacking").toInt();
            w.frame = JsonRect(o.value(u"frame"));
            w.client = JsonRect(o.value(u"client"));
            windows.append(w);
        }
        return windows;
    }

    // The program's windows, kept in seen_ with all others to say what was there.
    ProgramWindows Look(const QString& first = {}) {
        return Of(seen_ = Windows(first), program_.ProcessId());
    }

    // A part of the screen, from kwin's screen grab; a null picture where that failed.
    QImage Grab(const QRect& area) {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) {
            return {};
        }
        QVariantMap results;
        bool answered = false;
        {
            // The message holds a copy of the writing end until it goes.
            const QDBusUnixFileDescriptor writing(ends[1]);
            close(ends[1]);
            QDBusMessage call = QDBusMessage::createMethodCall(
                QStringLiteral("org.kde.KWin"), QStringLiteral("/org/kde/KWin/ScreenShot2"),
                QStringLiteral("org.kde.KWin.ScreenShot2"), QStringLiteral("CaptureArea"));
            call.setArguments({area.x(), area.y(), static_cast<uint>(area.width()),
                               static_cast<uint>(area.height()),
                               QVariantMap{{QStringLiteral("include-cursor"), false}},
                               QVariant::fromValue(writing)});
            const QDBusMessage reply = connection_->call(call, QDBus::Block, kWaitMs);
            answered = reply.type() == QDBusMessage::ReplyMessage;
            if (answered) {
                results = qdbus_cast<QVariantMap>(reply.arguments().value(0));
            } else {
                std::fprintf(stderr, "kwin's screen grab: %s\n", qPrintable(reply.errorMessage()));
            }
        }
        // kwin writes the pixels after its answer, and closes its end.
        QByteArray pixels;
        const QDeadlineTimer deadline(kWaitMs);
        while (answered && !deadline.hasExpired()) {
            pollfd readable{ends[0], POLLIN, 0};
            if (poll(&readable, 1, static_cast<int>(deadline.remainingTime())) <= 0) {
                break;
            }
            char buffer[65536];
            const ssize_t got = read(ends[0], buffer, sizeof buffer);
            if (got <= 0) {
                break;
            }
            pixels.append(buffer, got);
        }
        close(ends[0]);
        const int width = results.value(QStringLiteral("width")).toInt();
        const int height = results.value(QStringLiteral("height")).toInt();
        const int stride = results.value(QStringLiteral("stride")).toInt();
        const auto format =
            static_cast<QImage::Format>(results.value(QStringLiteral("format")).toInt());
        if (width <= 0 || height <= 0 || pixels.size() < qsizetype(stride) * height) {
            return {};
        }
        return QImage(reinterpret_cast<const uchar*>(pixels.constData()), width, height, stride,
                      format)
            .convertToFormat(QImage::Format_RGB32);
    }

    // One command to the fake-input device, once kwin has taken it in.
    bool Input(const QString& command) {
        return input_.Write((command + u'\n').toUtf8(), kWaitMs) &&
               input_.ReadLine(kWaitMs) == QStringLiteral("ok");
    }

    bool Click(const QPoint& at) {
        return Input(QStringLiteral("move %1 %2").arg(at.x()).arg(at.y())) &&
               Input(QStringLiteral("button %1 1").arg(kLeftButton)) &&
               Input(QStringLiteral("button %1 0").arg(kLeftButton));
    }

    bool PressEnter() {
        return Input(QStringLiteral("key %1 1").arg(kEnterKey)) &&
               Input(QStringLiteral("key %1 0").arg(kEnterKey));
    }

    // The program as KDE's Wayland session starts it: both displays named, no platform chosen.
    QProcessEnvironment ProgramEnvironment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name :
             {"QT_QPA_PLATFORM", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
              "QT_ENABLE_HIGHDPI_SCALING", "QT_WAYLAND_DISABLE_WINDOWDECORATION", "XAUTHORITY"}) {
            env.remove(QLatin1String(name));
        }
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), kWaylandDisplay);
        env.insert(QStringLiteral("DISPLAY"), xDisplay_);
        if (!xAuthority_.isEmpty()) {
            env.insert(QStringLiteral("XAUTHORITY"), xAuthority_);
        }
        env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("KDE"));
        env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus_.Address());
        // Only under the sanitizers: the system's Wayland libraries' own leaks at exit, known by
        // whole call stacks (the fast unwinder stops in libraries without frame pointers).
        env.insert(QStringLiteral("ASAN_OPTIONS"), env.value(QStringLiteral("ASAN_OPTIONS")) +
                                                       QStringLiteral(":fast_unwind_on_malloc=0"));
        env.insert(QStringLiteral("LSAN_OPTIONS"),
                   env.value(QStringLiteral("LSAN_OPTIONS")) +
                       QStringLiteral(":suppressions=" GOMOKU_WAYLAND_LEAKS));
        return env;
    }

    // kwin_wayland on a virtual screen with its Xwayland, the fake-input device in its seat,
    // and this test's connection to kwin's bus.
    void StartKWin() {
        const QString missing =
            gomoku::e2e::MissingTools({"kwin_wayland", "Xwayland", "dbus-daemon"});
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
        QVERIFY2(QStringLiteral(GOMOKU_FAKE_INPUT) != QString(),
                 "built without plasma-wayland-protocols, whose fake-input protocol gives kwin "
                 "its pointer and keys (scripts/install-deps installs what the tests need)");
        QVERIFY(runtime_.isValid());
        QString error;
        QVERIFY2(bus_.Start(10'000, error), qPrintable(error));
        QProcessEnvironment env = gomoku::e2e::DesktopEnvironment(runtime_.path(), bus_);
        for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
            env.remove(QLatin1String(variable));
        }
        // Input from the fake-input device, and screen grabs, for any program.
        env.insert(QStringLiteral("KWIN_WAYLAND_NO_PERMISSION_CHECKS"), QStringLiteral("1"));
        env.insert(QStringLiteral("KWIN_SCREENSHOT_NO_PERMISSION_CHECKS"), QStringLiteral("1"));
        // Debian's binary has a file capability that a container cannot grant: a copy without
        // it, under the same name, which kwin goes by.
        const QString program = runtime_.filePath(QStringLiteral("bin/kwin_wayland"));
        QDir(runtime_.path()).mkpath(QStringLiteral("bin"));
        const QString installed = QStandardPaths::findExecutable(QStringLiteral("kwin_wayland"));
        QVERIFY2(QFile::copy(installed, program), qPrintable(installed));
        // It runs its applications, one command line each, once its Xwayland is up.
        const QStringList arguments = {
            "--virtual",
            "--no-lockscreen",
            "--xwayland",
            "--socket",
            kWaylandDisplay,
            "--width",
            QString::number(kScreen.width()),
            "--height",
            QString::number(kScreen.height()),
            QStringLiteral("sh -c 'echo \"$DISPLAY $XAUTHORITY\"; exec sleep 3600'")};
        QVERIFY2(kwin_.Start(program, arguments, env, error), qPrintable(error));
        const std::optional<QString> line = kwin_.ReadLine(kWaitMs);
        const QStringList display = line ? line->split(u' ', Qt::SkipEmptyParts) : QStringList();
        QVERIFY2(!display.isEmpty() && display[0].startsWith(u':'),
                 "kwin_wayland gave no X display in time");
        xDisplay_ = display[0];
        xAuthority_ = display.value(1);

        QProcessEnvironment client = QProcessEnvironment::systemEnvironment();
        client.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        client.insert(QStringLiteral("WAYLAND_DISPLAY"), kWaylandDisplay);
        QVERIFY2(input_.Start(QStringLiteral(GOMOKU_FAKE_INPUT), {}, client, error),
                 qPrintable(error));
        QVERIFY2(input_.ReadLine(kWaitMs) == QStringLiteral("ready"),
                 "kwin took no fake-input device");

        connection_ =
            QDBusConnection::connectToBus(bus_.Address(), QStringLiteral("kwin-wayland-test"));
        QVERIFY2(connection_->isConnected(), qPrintable(connection_->lastError().message()));
        QVERIFY(connection_->registerObject(QStringLiteral("/"), &reports_,
                                            QDBusConnection::ExportAllSlots));
    }

  private slots:
    void cleanup() {
        program_.Stop();
        input_.Stop();
        kwin_.Stop();
        bus_.Stop();
    }

    void nativeWindowAndBox() {
        StartKWin();
        if (QTest::currentTestFailed()) {
            return;
        }
        QString error;
        QVERIFY2(program_.Start(QStringLiteral(GOMOKU_PROGRAM), {}, ProgramEnvironment(), error),
                 qPrintable(error));

        // A Wayland window, no X one, with its title; kwin draws its frame and gives it the
        // keys.
        ProgramWindows windows;
        GOMOKU_POLL_VERIFY2((windows = Look()).main && windows.main->active,
                            qPrintable(Describe(seen_)), kWaitMs);
        const KWinWindow window = *windows.main;
        QCOMPARE(window.caption, gomoku::e2e::WindowTitle);
        QVERIFY(!window.x11);
        // Minimise and close; no maximise, no resizing.
        QVERIFY(window.minimizable);
        QVERIFY(window.closeable);
        QVERIFY(!window.maximizable);
        QVERIFY(!window.resizeable);
        // The surface is the menu bar over the board; kwin's title bar is above it.
        QCOMPARE(window.client.width(), kBoard);
        QVERIFY2(window.client.height() > kBoard, qPrintable(Describe(seen_)));
        QVERIFY(window.frame.contains(window.client));
        QVERIFY(window.frame.top() < window.client.top());
        const QPoint board = window.client.bottomLeft() + QPoint(0, 1 - kBoard);

        // The error report of a click in the board's right margin: over the window, above it,
        // active.
        QVERIFY(Click(board + QPoint(545, 250)));
        GOMOKU_POLL_VERIFY2(BoxOnTopAndActive(windows = Look()), qPrintable(Describe(seen_)),
                            kWaitMs);
        const KWinWindow box = *windows.box;
        QVERIFY2(window.frame.contains(box.frame.center()), qPrintable(Describe(seen_)));
        // Close and, as kwin lets no program take that button away, minimise; no maximise.
        QVERIFY(box.closeable);
        QVERIFY(box.minimizable);
        QVERIFY(!box.maximizable);
        QVERIFY(!box.resizeable);
        // Room for its title as kwin shows it (" <2>" added, as it repeats the window's), as the
        // window manager test measures it: the text in a bold face a size larger than a
        // desktop's sans serif, beside the title bar's icon and buttons.
        QFont font(QStringLiteral("Sans Serif"), 9);
        font.setBold(true);
        font.setPointSizeF(font.pointSizeF() * 1.25);
        const QFontMetrics metrics(font);
        const int needed = metrics.horizontalAdvance(box.caption) + 5 * metrics.height();
        QVERIFY2(box.frame.width() >= needed, qPrintable(QStringLiteral("%1 px for %2, %3 needed")
                                                             .arg(box.frame.width())
                                                             .arg(box.caption)
                                                             .arg(needed)));

        // Clicks on the board's squares leave it so.
        for (const QPoint& at : {QPoint(100, 300), QPoint(200, 400), QPoint(300, 200)}) {
            QVERIFY(Click(board + at));
            GOMOKU_POLL_VERIFY2(BoxOnTopAndActive(Look()), qPrintable(Describe(seen_)), kWaitMs);
        }

        // Minimised from kwin's title bar, it comes straight back, over the window.
        const std::optional<KWinWindow> minimised =
            Look(QStringLiteral("for (var m = 0; m < windows.length; ++m) {"
                                "    if (windows[m].pid == %1 && windows[m].transient)"
                                "        windows[m].minimized = true;"
                                "}")
                     .arg(program_.ProcessId()))
                .box;
        QVERIFY2(minimised && minimised->minimized, qPrintable(Describe(seen_)));
        GOMOKU_POLL_VERIFY2(BoxOnTopAndActive(Look()), qPrintable(Describe(seen_)), kWaitMs);

        // "确定", the box's default button, closes it; the window has the keys again.
        QVERIFY(PressEnter());
        GOMOKU_POLL_VERIFY2(WindowAloneAndActive(Look()), qPrintable(Describe(seen_)), kWaitMs);
        QVERIFY(program_.Running());

        // The outermost pixels of the board area, and those of the margin right of and below the
        // squares: each gives the error report.
        for (const QPoint& pixel :
             {QPoint(0, 275), QPoint(275, 0), QPoint(0, 0), QPoint(549, 275), QPoint(275, 549),
              QPoint(549, 549), QPoint(525, 100), QPoint(100, 525), QPoint(547, 548)}) {
            const QString at =
                QStringLiteral(" after a click at %1,%2: ").arg(pixel.x()).arg(pixel.y());
            QVERIFY2(Click(board + pixel), qPrintable(at));
            GOMOKU_POLL_VERIFY2(BoxOnTopAndActive(Look()), qPrintable(at + Describe(seen_)),
                                kWaitMs);
            QVERIFY(PressEnter());
            GOMOKU_POLL_VERIFY2(WindowAloneAndActive(Look()), qPrintable(at + Describe(seen_)),
                                kWaitMs);
        }

        // The next pixel in counts for the first row and column: the user's stone there, and
        // the computer's answer, in kwin's picture of the screen.
        QVERIFY(Click(board + QPoint(1, 1)));
        const auto fault = [&] {
            const QImage picture = Grab(QRect(board, QSize(kBoard, kBoard)));
            return picture.isNull() ? QStringLiteral("kwin gave no screen grab")
                                    : gomoku::e2e::FirstMoveFault(picture, 1, QPoint(0, 0));
        };
        QString seenFault;
        GOMOKU_POLL_VERIFY2((seenFault = fault()).isEmpty(), qPrintable(seenFault), kWaitMs);
        GOMOKU_POLL_VERIFY2(WindowAloneAndActive(Look()), qPrintable(Describe(seen_)), kWaitMs);
        QVERIFY(program_.Running());
    }
};

int main(int argc, char** argv) {
    // kwin starts its Xwayland on the lowest free X display: where no other test's can be.
    if (!gomoku::e2e::EnterPrivateTmp(argv)) {
        return 1;
    }
    // This test draws nothing; it measures text and reads pictures.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    KWinWaylandTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "kwin_wayland_test.moc"
