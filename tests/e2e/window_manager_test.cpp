// The real program under the window managers of X11 desktops, openbox and xfwm4, on a private
// Xvfb screen (GOMOKU_TEST_SCREEN, WIDTHxHEIGHTxDEPTH): the window's frame at its opening place,
// or wholly on a screen too small for that; the title-bar actions that the window and its boxes
// offer; and the error box kept above the window it blocks, through a click on the board and
// through being minimised, until its "确定" closes it.
#include <QFile>
#include <QRect>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "helper_process.h"
#include "session_bus.h"
#include "x_tools.h"

using gomoku::e2e::HelperProcess;
using gomoku::e2e::RunTool;
using gomoku::e2e::XDoTool;

namespace {

constexpr int kWaitMs = 20'000;
const QPoint kOpenAt(329, 130);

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

// The window's outer frame: its client area and the extents that the window manager gives.
std::optional<QRect> Frame(const QString& window) {
    const QList<int> extents = Numbers(Property(window, "_NET_FRAME_EXTENTS"));
    const std::optional<QString> info = RunTool(QStringLiteral("xwininfo"), {"-id", window});
    if (extents.size() != 4 || !info) {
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
    return client.adjusted(-extents[0], -extents[2], extents[1], extents[3]);
}

// _MOTIF_WM_HINTS: flags, functions, decorations.
constexpr int kFunctionMinimise = 0x8, kFunctionMaximise = 0x10;
constexpr int kDecorMinimise = 0x20, kDecorMaximise = 0x40;

// openbox takes the window manager's key to close from here, and none else.
constexpr char kOpenboxConfig[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<openbox_config xmlns=\"http://openbox.org/3.4/rc\"/>\n";

}  // namespace

class WindowManagerTest final : public QObject {
    Q_OBJECT

  private:
    gomoku::e2e::SessionBus bus_;
    QTemporaryDir home_;
    HelperProcess windowManager_;
    HelperProcess program_;
    QSize screen_;

    void StartWindowManager(const QString& name) {
        const QString missing = gomoku::e2e::MissingTools({name, "xprop", "xwininfo"});
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
        QVERIFY(home_.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* folder : {"HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
            env.insert(QLatin1String(folder), home_.path());
        }
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus_.Address());
        QString error;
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
        } else {
            QVERIFY2(
                windowManager_.Start(name, {"--compositor=off", "--sm-client-disable"}, env, error),
                qPrintable(error));
            // It names itself on the root window once it has taken over the screen, and says
            // which desktop area it leaves to windows.
            QVERIFY2(PollUntil(
                         [] {
                             return !RootProperty("_NET_SUPPORTING_WM_CHECK").isEmpty() &&
                                    !RootProperty("_NET_WORKAREA").isEmpty();
                         },
                         kWaitMs),
                     "xfwm4 did not come up");
        }
    }

    static bool PollUntil(const std::function<bool()>& condition, int timeoutMs) {
        return gomoku::e2e::PollUntil(condition, timeoutMs);
    }

    QStringList WindowsOfProgram() const {
        const std::optional<QString> found =
            XDoTool({"search", "--onlyvisible", "--pid", QString::number(program_.ProcessId())});
        return found ? found->split(u'\n', Qt::SkipEmptyParts) : QStringList();
    }

  private slots:
    void initTestCase() {
        const QStringList size = qEnvironmentVariable("GOMOKU_TEST_SCREEN").split(u'x');
        screen_ = size.size() == 3 ? QSize(size[0].toInt(), size[1].toInt()) : QSize(1280, 1024);
    }

    void cleanup() {
        program_.Stop();
        windowManager_.Stop();
        bus_.Stop();
    }

    void windowAndBox_data() {
        QTest::addColumn<QString>("manager");
        // openbox lets no program take a title-bar button away: it offers to minimise a box.
        QTest::addColumn<bool>("boxMinimisable");
        QTest::newRow("openbox") << QStringLiteral("openbox") << true;
        QTest::newRow("xfwm4") << QStringLiteral("xfwm4") << false;
    }

    void windowAndBox() {
        QFETCH(QString, manager);
        QFETCH(bool, boxMinimisable);
        QString error;
        QVERIFY2(bus_.Start(10'000, error), qPrintable(error));
        StartWindowManager(manager);
        if (QTest::currentTestFailed()) {
            return;
        }
        QProcessEnvironment env = gomoku::e2e::ProgramEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus_.Address());
        QVERIFY2(program_.Start(QStringLiteral(GOMOKU_PROGRAM), {}, env, error), qPrintable(error));
        QString window;
        QTRY_VERIFY_WITH_TIMEOUT(
            !(window = gomoku::e2e::VisibleWindowOf(program_.ProcessId())).isEmpty(), kWaitMs);

        // The frame where the program puts it: at its opening place where the screen holds it
        // there, otherwise wholly on the screen, its top left corner at least.
        std::optional<QRect> frame;
        QTRY_VERIFY_WITH_TIMEOUT((frame = Frame(window)) && frame->width() > 550, kWaitMs);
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
            QTRY_VERIFY2_WITH_TIMEOUT((frame = Frame(window)) && frame->topLeft() == kOpenAt,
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
        QVERIFY(XDoTool({"mousemove", "--window", window, "545",
                         QString::number(frame->height() - 300), "click", "1"}));
        QString box;
        QTRY_VERIFY_WITH_TIMEOUT(WindowsOfProgram().size() == 2, kWaitMs);
        for (const QString& found : WindowsOfProgram()) {
            if (found != window) {
                box = found;
            }
        }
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

        // A click on the board leaves the box above the window, and active.
        const auto boxOnTop = [&] {
            const QString stacking = RootProperty("_NET_CLIENT_LIST_STACKING");
            return stacking.section(u',', -1).trimmed().toULongLong(nullptr, 16) ==
                       box.toULongLong() &&
                   WindowId(RootProperty("_NET_ACTIVE_WINDOW")) == box.toULongLong();
        };
        QTRY_VERIFY_WITH_TIMEOUT(boxOnTop(), kWaitMs);
        QVERIFY(XDoTool({"mousemove", "--window", window, "100", "300", "click", "1"}));
        QVERIFY(XDoTool({"mousemove", "--window", window, "200", "400", "click", "1"}));
        QTRY_VERIFY_WITH_TIMEOUT(boxOnTop(), kWaitMs);

        if (boxMinimisable) {
            // Minimised, it comes back, and so does the window it blocks.
            QVERIFY(XDoTool({"windowminimize", box}));
            const auto shown = [](const QString& w) {
                return Property(w, "WM_STATE").contains(u"window state: Normal");
            };
            QTRY_VERIFY_WITH_TIMEOUT(shown(box) && shown(window) && boxOnTop(), kWaitMs);
        }

        // "确定", the box's default button, closes it; the game goes on.
        QVERIFY(XDoTool({"key", "--clearmodifiers", "Return"}));
        QTRY_COMPARE_WITH_TIMEOUT(WindowsOfProgram(), QStringList{window}, kWaitMs);
        QVERIFY(program_.Running());
    }
};

int main(int argc, char** argv) {
    const QString screen = qEnvironmentVariableIsSet("GOMOKU_TEST_SCREEN")
                               ? qEnvironmentVariable("GOMOKU_TEST_SCREEN")
                               : QStringLiteral("1280x1024x24");
    return gomoku::e2e::RunOnPrivateDisplay<WindowManagerTest>(argc, argv, screen);
}

#include "window_manager_test.moc"
