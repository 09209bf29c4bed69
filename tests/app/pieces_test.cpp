// Start-up's pieces without a display: the platforms Qt tries and the sentence when none opens,
// what each of Qt's English lines means, and the command line the application object gets.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTest>
#include <optional>

#include "app/launch_arguments.h"
#include "app/platform_order.h"
#include "app/qt_messages.h"

using gomoku::app::LaunchArguments;
using gomoku::app::MatchQtMessage;
using gomoku::app::Platform;
using gomoku::app::PlatformOrder;
using gomoku::app::QtMessage;

// QTest identifies a column's type by its metatype, and the meaning column below holds this
// optional. The macro specialises a Qt template, so it has to stand outside every namespace and
// ahead of the first addColumn or QFETCH that names the type.
Q_DECLARE_METATYPE(std::optional<QtMessage>)

namespace {

// "NAME=value" settings as the only environment.
PlatformOrder OrderOf(const QStringList& arguments, const QStringList& settings) {
    // Each setting is split at its first equals sign, and section without an end index takes the
    // whole rest: "DISPLAY=:7" becomes the name DISPLAY with the value ":7", and a value may
    // itself contain an equals sign. If a name is given twice, the later setting replaces the
    // earlier.
    QHash<QString, QString> environment;
    for (const QString& setting : settings) {
        environment.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    }
    // The program's name goes in front because the list stands for a full argv, whose options
    // begin at index 1. The lookup captures the hash by value, since the returned object outlives
    // this function's local. A name that isn't in the hash yields a null QString.
    return PlatformOrder(
        QStringList{QStringLiteral("kestrova-gomoku")} + arguments,
        [environment](const char* name) { return environment.value(QString::fromLatin1(name)); });
}

// Reduces the platforms to one word each, in order, so that a table row can state the expected
// order as plain text such as "Wayland X".
QString Kinds(const PlatformOrder& order) {
    QStringList kinds;
    for (const Platform& platform : order.Platforms()) {
        kinds.append(platform.kind == Platform::Kind::X         ? QStringLiteral("X")
                     : platform.kind == Platform::Kind::Wayland ? QStringLiteral("Wayland")
                                                                : QStringLiteral("other"));
    }
    return kinds.join(u' ');
}

}  // namespace

// QTest calls each private slot as a test. A slot whose name ends in _data fills a table first,
// and the slot without that ending then runs once for each row, so both names of a pair have to
// change together.
class PiecesTest final : public QObject {
    Q_OBJECT

  private slots:
    // Values are streamed into a row in the order of these addColumn calls, and the test fetches
    // them by the same names. The column fromSecond holds what From(1) returns, which is empty
    // when the row has a single platform.
    void platformOrder_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QString>("kinds");
        QTest::addColumn<QString>("fromSecond");
        QTest::addColumn<QString>("sentence");
        const QString cannot = QStringLiteral("kestrova-gomoku: cannot open ");
        // With no setting at all X is still listed, so there is a platform to try, but the
        // sentence names the two missing variables instead of a display. It doesn't share the
        // prefix above and is therefore written out whole.
        QTest::newRow("nothing named")
            << QStringList{} << QStringList{} << QStringLiteral("X") << QString()
            << QStringLiteral(
                   "kestrova-gomoku: no display to show the window on: neither DISPLAY nor "
                   "WAYLAND_DISPLAY is set.");
        QTest::newRow("DISPLAY") << QStringList{} << QStringList{QStringLiteral("DISPLAY=:7")}
                                 << QStringLiteral("X") << QString()
                                 << cannot + QStringLiteral("the display :7.");
        QTest::newRow("-display before DISPLAY")
            << QStringList{QStringLiteral("-display"), QStringLiteral(":8")}
            << QStringList{QStringLiteral("DISPLAY=:7")} << QStringLiteral("X") << QString()
            << cannot + QStringLiteral("the display :8.");
        // Wayland is tried first and xcb is left for the second try, yet the sentence names the X
        // display first. The order in the sentence is independent of the order of the attempts.
        QTest::newRow("WAYLAND_DISPLAY, then DISPLAY")
            << QStringList{}
            << QStringList{QStringLiteral("DISPLAY=:7"), QStringLiteral("WAYLAND_DISPLAY=w-1")}
            << QStringLiteral("Wayland X") << QStringLiteral("xcb")
            << cannot + QStringLiteral("the display :7 or the Wayland display w-1.");
        // Once a Wayland display is set, a missing DISPLAY takes X off the list, unlike in the row
        // with nothing named.
        QTest::newRow("WAYLAND_DISPLAY alone: X opens nothing")
            << QStringList{} << QStringList{QStringLiteral("WAYLAND_DISPLAY=w-1")}
            << QStringLiteral("Wayland") << QString()
            << cannot + QStringLiteral("the Wayland display w-1.");
        // The session type is enough to bring Wayland in. Without WAYLAND_DISPLAY the sentence
        // falls back to wayland-0, the name Wayland clients use by default.
        QTest::newRow("a Wayland session with DISPLAY")
            << QStringList{}
            << QStringList{QStringLiteral("DISPLAY=:7"), QStringLiteral("XDG_SESSION_TYPE=wayland")}
            << QStringLiteral("Wayland X") << QStringLiteral("xcb")
            << cannot + QStringLiteral("the display :7 or the Wayland display wayland-0.");
        // XDG_CURRENT_DESKTOP is a colon-separated list, so GNOME has to be recognised as the
        // second entry of "ubuntu:GNOME" too. It swaps the two platforms, and the sentence stays
        // as it was.
        QTest::newRow("GNOME's Wayland session: X first")
            << QStringList{}
            << QStringList{QStringLiteral("DISPLAY=:7"), QStringLiteral("WAYLAND_DISPLAY=w-1"),
                           QStringLiteral("XDG_SESSION_TYPE=wayland"),
                           QStringLiteral("XDG_CURRENT_DESKTOP=ubuntu:GNOME")}
            << QStringLiteral("X Wayland") << QStringLiteral("wayland")
            << cannot + QStringLiteral("the display :7 or the Wayland display w-1.");
        QTest::newRow("GNOME's Wayland session without Xwayland")
            << QStringList{}
            << QStringList{QStringLiteral("WAYLAND_DISPLAY=w-1"),
                           QStringLiteral("XDG_SESSION_TYPE=wayland"),
                           QStringLiteral("XDG_CURRENT_DESKTOP=GNOME")}
            << QStringLiteral("Wayland") << QString()
            << cannot + QStringLiteral("the Wayland display w-1.");
        // A platform named on the command line overrides the GNOME preference and also limits the
        // sentence: DISPLAY is set, but X isn't tried and so isn't mentioned.
        QTest::newRow("GNOME's Wayland session, the platform named")
            << QStringList{QStringLiteral("-platform"), QStringLiteral("wayland")}
            << QStringList{QStringLiteral("DISPLAY=:7"), QStringLiteral("XDG_SESSION_TYPE=wayland"),
                           QStringLiteral("XDG_CURRENT_DESKTOP=GNOME")}
            << QStringLiteral("Wayland") << QString()
            << cannot + QStringLiteral("the Wayland display wayland-0.");
        QTest::newRow("a KDE Wayland session keeps Qt's order")
            << QStringList{}
            << QStringList{QStringLiteral("DISPLAY=:7"), QStringLiteral("XDG_SESSION_TYPE=wayland"),
                           QStringLiteral("XDG_CURRENT_DESKTOP=KDE")}
            << QStringLiteral("Wayland X") << QStringLiteral("xcb")
            << cannot + QStringLiteral("the display :7 or the Wayland display wayland-0.");
        QTest::newRow("an X11 session")
            << QStringList{}
            << QStringList{QStringLiteral("DISPLAY=:7"), QStringLiteral("XDG_SESSION_TYPE=x11")}
            << QStringLiteral("X") << QString() << cannot + QStringLiteral("the display :7.");
        // The list's own order wins over the one that WAYLAND_DISPLAY would give. From(1) returns
        // the entry as it was spelled, wayland-egl, although its kind is plain Wayland.
        QTest::newRow("QT_QPA_PLATFORM list")
            << QStringList{}
            << QStringList{QStringLiteral("DISPLAY=:7"), QStringLiteral("WAYLAND_DISPLAY=w-1"),
                           QStringLiteral("QT_QPA_PLATFORM=xcb;wayland-egl")}
            << QStringLiteral("X Wayland") << QStringLiteral("wayland-egl")
            << cannot + QStringLiteral("the display :7 or the Wayland display w-1.");
        QTest::newRow("-platform before QT_QPA_PLATFORM")
            << QStringList{QStringLiteral("-platform"), QStringLiteral("wayland")}
            << QStringList{QStringLiteral("DISPLAY=:7"), QStringLiteral("QT_QPA_PLATFORM=xcb")}
            << QStringLiteral("Wayland") << QString()
            << cannot + QStringLiteral("the Wayland display wayland-0.");
        // The option is accepted with two dashes as well. X was asked for by name here, so the
        // sentence says that DISPLAY is missing, not that there is no display at all.
        QTest::newRow("-platform xcb without DISPLAY")
            << QStringList{QStringLiteral("--platform"), QStringLiteral("xcb")} << QStringList{}
            << QStringLiteral("X") << QString()
            << cannot + QStringLiteral("an X display (DISPLAY is not set).");
        // Of the three names given, the platforms end at offscreen, which gives "Wayland other".
        // From(1) still returns everything after the first entry, xcb included, with the empty
        // entry between the two semicolons dropped. The sentence omits the X display because xcb
        // lies beyond that end.
        QTest::newRow("up to the first platform without a display, its arguments kept")
            << QStringList{QStringLiteral("-platform"),
                           QStringLiteral("wayland;offscreen:size=300x300;;xcb")}
            << QStringList{QStringLiteral("DISPLAY=:7")} << QStringLiteral("Wayland other")
            << QStringLiteral("offscreen:size=300x300;xcb")
            << cannot + QStringLiteral("the Wayland display wayland-0.");
        // A name that is neither X nor Wayland counts as other, and with no display platform in
        // the list the sentence can't name one, even though DISPLAY is set.
        QTest::newRow("no display platform at all")
            << QStringList{QStringLiteral("-platform"), QStringLiteral("kestrova-none")}
            << QStringList{QStringLiteral("DISPLAY=:7")} << QStringLiteral("other") << QString()
            << cannot + QStringLiteral("any display.");
    }

    // Qt's order, what Qt is given to try after the first, and the sentence when none opens.
    void platformOrder() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, environment);
        QFETCH(QString, kinds);
        QFETCH(QString, fromSecond);
        QFETCH(QString, sentence);
        const PlatformOrder order = OrderOf(arguments, environment);
        QCOMPARE(Kinds(order), kinds);
        // QString compares null and empty as equal, so the rows' QString() matches either result.
        QCOMPARE(order.From(1), fromSecond);
        QCOMPARE(order.NoDisplaySentence(), sentence);
    }

    // The type column is an int, so rows have to stream exactly an int: hence the casts and the
    // int constant below. An empty optional in the meaning column says that the line must not be
    // recognised.
    void qtMessages_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("category");
        QTest::addColumn<QString>("message");
        QTest::addColumn<std::optional<QtMessage>>("meaning");
        QTest::addColumn<QString>("detail");
        const int warning = QtWarningMsg;
        // A null QByteArray, not merely an empty one: the test turns it into a null category
        // pointer.
        const QByteArray none;
        QTest::newRow("thread")
            << warning << none
            << QStringLiteral(
                   "QThread::start: Thread creation error (Resource temporarily unavailable)")
            << std::optional(QtMessage::ThreadFailed)
            << QStringLiteral("Resource temporarily unavailable");
        // The reason in parentheses is optional. Without it the line keeps its meaning and the
        // detail is empty.
        QTest::newRow("thread without a reason")
            << warning << none << QStringLiteral("QThread::start: Thread creation error")
            << std::optional(QtMessage::ThreadFailed) << QString();
        QTest::newRow("X server gone")
            << int(QtFatalMsg) << none
            << QStringLiteral("The X11 connection broke (error 1). Did the X11 server die?")
            << std::optional(QtMessage::XConnectionBroke) << QString();
        QTest::newRow("compositor gone")
            << warning << none
            << QStringLiteral("The Wayland connection broke. Did the Wayland compositor die?")
            << std::optional(QtMessage::WaylandConnectionBroke) << QString();
        // The detail is the first quoted word, the plugin's name, and not the empty path quoted
        // after it.
        QTest::newRow("plugin not loaded")
            << warning << QByteArray("qt.qpa.plugin")
            << QStringLiteral(
                   "Could not load the Qt platform plugin \"xcb\" in \"\" even though it was "
                   "found.")
            << std::optional(QtMessage::PluginNotLoaded) << QStringLiteral("xcb");
        // The text equals the previous row's and the category alone differs, which shows that the
        // category is part of the match.
        QTest::newRow("plugin not loaded, another category")
            << warning << QByteArray("qt.qpa.xcb")
            << QStringLiteral(
                   "Could not load the Qt platform plugin \"xcb\" in \"\" even though it was "
                   "found.")
            << std::optional<QtMessage>() << QString();
        QTest::newRow("plugin not found")
            << warning << QByteArray("qt.qpa.plugin")
            << QStringLiteral("Could not find the Qt platform plugin \"kestrova-none\" in \"\"")
            << std::optional(QtMessage::PluginNotFound) << QStringLiteral("kestrova-none");
        QTest::newRow("X display") << warning << QByteArray("qt.qpa.xcb")
                                   << QStringLiteral("could not connect to display :4711")
                                   << std::optional(QtMessage::XDisplayFailed) << QString();
        QTest::newRow("X display, no category")
            << warning << none << QStringLiteral("could not connect to display :4711")
            << std::optional<QtMessage>() << QString();
        QTest::newRow("Wayland display")
            << warning << none
            << QStringLiteral("Failed to create wl_display (No such file or directory)")
            << std::optional(QtMessage::WaylandDisplayFailed) << QString();
        const QString library =
            QStringLiteral("/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqxcb.so");
        // The reason contains a colon and parentheses of its own, so the detail has to be all that
        // follows "cannot load: ", not a piece cut at the last colon.
        const QString reason =
            QStringLiteral("Cannot load library %1: (libxcb-icccm.so.4: file too short)")
                .arg(library);
        QTest::newRow("loader, a platform plugin")
            << int(QtDebugMsg) << QByteArray("qt.core.library")
            << QStringLiteral("\"%1\" cannot load: %2").arg(library, reason)
            << std::optional(QtMessage::LoaderReason) << reason;
        // This path leads to the styles directory instead of platforms, so the loader's complaint
        // has no bearing on the display.
        QTest::newRow("loader, another plugin")
            << int(QtDebugMsg) << QByteArray("qt.core.library")
            << QStringLiteral(
                   "\"/usr/lib/x86_64-linux-gnu/qt6/plugins/styles/libfoo.so\" cannot load: "
                   "Cannot load library")
            << std::optional<QtMessage>() << QString();
        // Same category and text as the matching loader row, but sent as a warning: this meaning
        // is tied to the debug type.
        QTest::newRow("loader, a warning")
            << warning << QByteArray("qt.core.library")
            << QStringLiteral("\"%1\" cannot load: %2").arg(library, reason)
            << std::optional<QtMessage>() << QString();
        QTest::newRow("platform list")
            << int(QtFatalMsg) << none
            << QStringLiteral("Available platform plugins are: offscreen, xcb.")
            << std::optional(QtMessage::PlatformList)
            << QStringLiteral("Available platform plugins are: offscreen, xcb.");
        QTest::newRow("anything else") << warning << QByteArray("qt.qpa.xcb")
                                       << QStringLiteral("QXcbConnection: XCB error: 3 (BadWindow)")
                                       << std::optional<QtMessage>() << QString();
        QTest::newRow("a quoted word elsewhere")
            << warning << none << QStringLiteral("The X11 connection said \"no\"")
            << std::optional<QtMessage>() << QString();
    }

    // Each row of the table, and lines that look like one but are not Qt's.
    void qtMessages() {
        QFETCH(int, type);
        QFETCH(QByteArray, category);
        QFETCH(QString, message);
        QFETCH(std::optional<QtMessage>, meaning);
        QFETCH(QString, detail);
        // constData() of a null QByteArray points to an empty string, so the null category has to
        // be passed explicitly.
        const auto match =
            MatchQtMessage(static_cast<QtMsgType>(type),
                           category.isNull() ? nullptr : category.constData(), message);
        // QCOMPARE returns from the test on failure. Past this line both optionals are filled or
        // both are empty, which is what makes reading *meaning below valid.
        QCOMPARE(match.has_value(), meaning.has_value());
        if (match) {
            QCOMPARE(int(match->meaning), int(*meaning));
            QCOMPARE(match->detail, detail);
        }
    }

    // The application object gets the program's own command line, and a platform list after
    // it where start-up chose one; the list ends in a null pointer, as argv does.
    void launchArguments() {
        // argv holds pointers to non-const char, so the arguments are writable arrays and not
        // string literals.
        char program[] = "kestrova-gomoku";
        char style[] = "-style";
        char fusion[] = "Fusion";
        char* argv[] = {program, style, fusion, nullptr};
        LaunchArguments launch(3, argv);
        QCOMPARE(launch.Count(), 3);
        QCOMPARE(QByteArray(launch.Values()[2]), QByteArray("Fusion"));
        QCOMPARE(launch.Values()[3], nullptr);
        // Adds two arguments behind the existing three: the option at index 3 and the whole list
        // at index 4, its semicolon left unsplit. The count becomes 5 and the null end moves from
        // index 3 to 5, so the test calls Values() anew after this.
        launch.SetPlatforms(QStringLiteral("xcb;offscreen"));
        QCOMPARE(launch.Count(), 5);
        QCOMPARE(QByteArray(launch.Values()[0]), QByteArray("kestrova-gomoku"));
        QCOMPARE(QByteArray(launch.Values()[3]), QByteArray("-platform"));
        QCOMPARE(QByteArray(launch.Values()[4]), QByteArray("xcb;offscreen"));
        QCOMPARE(launch.Values()[5], nullptr);
    }
};

// This main creates a QCoreApplication instead of a GUI application, so the tests load no platform
// plugin and run on a machine without a display.
QTEST_GUILESS_MAIN(PiecesTest)

#include "pieces_test.moc"
