// The program as a command: its answers to --help and --version, and its one sentence and exit
// status 1 when there is no display to open; display-less Qt platforms still start.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include "unused_display.h"

namespace {

// GOMOKU_PROGRAM has to expand to a string literal, because QStringLiteral accepts nothing else.
const QString kProgram = QStringLiteral(GOMOKU_PROGRAM);

using gomoku::e2e::UnusedXDisplay;

// What one child process left behind. The status stays -1 when the program did not start, did not
// finish in time or crashed, so a test that expects 0 or 1 fails in those cases too.
struct Run {
    int status = -1;
    QString out;
    QString err;
};

}  // namespace

// Qt Test runs initTestCase first, then the other private slots in order of declaration, calling a
// slot such as answers once for each row of answers_data. Each test launches the real program as a
// child process with an environment built by Bare, so the outcome does not hang on the desktop
// session the tests run in.
class StartUpTest final : public QObject {
    Q_OBJECT

  private:
    // Must outlive the children that are given its path; the folder is deleted together with the
    // test object.
    QTemporaryDir runtime_;

    // No display of any kind, and a private runtime folder, so that no Wayland socket is found.
    QProcessEnvironment Bare() const {
        // Starting from the inherited environment keeps what the program may need to load at all,
        // such as library paths. Only the variables that select a display or platform, or that
        // change Qt's logging, are dropped; extra log lines would break the exact comparisons of
        // standard error.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM",
                                 "XDG_SESSION_TYPE", "QT_LOGGING_RULES"}) {
            env.remove(QString::fromLatin1(name));
        }
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        return env;
    }

    // Runs the program to its end and collects both streams. It suits only runs that end by
    // themselves: a program that stays open costs the full 30 seconds and yields an empty Run with
    // status -1.
    static Run Start(const QStringList& arguments, const QProcessEnvironment& env) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(kProgram, arguments);
        Run run;
        // This is false after a timeout and also when the program could not be started; kill()
        // then has nothing to end.
        if (!process.waitForFinished(30'000)) {
            process.kill();
            // Waits for the killed child to be gone, since destroying a QProcess that still runs
            // prints a warning and blocks.
            process.waitForFinished();
            return run;
        }
        // exitCode() means something only after a normal exit, so a crash is mapped to -1 rather
        // than passed on as a number that might look like a real status.
        run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
        run.err = QString::fromLocal8Bit(process.readAllStandardError());
        return run;
    }

  private slots:
    void initTestCase() {
        QVERIFY(runtime_.isValid());
        // A runtime folder has to be accessible to its owner alone. Qt warns on standard error
        // about other permissions, and tests such as answers compare that stream exactly.
        QFile::setPermissions(runtime_.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void answers_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("--help") << QStringList{QStringLiteral("--help")}
                                << QStringLiteral(
                                       "Usage: kestrova-gomoku [--help | --version] "
                                       "[Qt options]");
        QTest::newRow("-h") << QStringList{QStringLiteral("-h")}
                            << QStringLiteral(
                                   "Usage: kestrova-gomoku [--help | --version] "
                                   "[Qt options]");
        QTest::newRow("--version") << QStringList{QStringLiteral("--version")}
                                   << QStringLiteral("kestrova-gomoku " GOMOKU_VERSION);
        // Bare leaves DISPLAY unset, and noDisplay_data shows that "-platform xcb" then fails.
        // This row therefore passes only if the version is answered before the platform is opened,
        // wherever the option stands.
        QTest::newRow("--version among Qt options")
            << QStringList{QStringLiteral("-platform"), QStringLiteral("xcb"),
                           QStringLiteral("--version"), QStringLiteral("-style"),
                           QStringLiteral("Fusion")}
            << QStringLiteral("kestrova-gomoku " GOMOKU_VERSION);
    }

    // Answered without a display, on standard output, and nothing else happens.
    void answers() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, firstLine);
        const Run run = Start(arguments, Bare());
        QCOMPARE(run.status, 0);
        // Section 0 to 0 is the text before the first newline, so help may go on with further
        // lines; the final newline is checked separately.
        QCOMPARE(run.out.section(u'\n', 0, 0), firstLine);
        QVERIFY(run.out.endsWith(u'\n'));
        QCOMPARE(run.err, QString());
        if (arguments.contains(QStringLiteral("--help")) ||
            arguments.contains(QStringLiteral("-h"))) {
            QVERIFY(run.out.contains(QStringLiteral("--version")));
            QVERIFY(run.out.contains(QStringLiteral("-platform")));
        }
    }

    void unwritable_data() {
        QTest::addColumn<QString>("argument");
        QTest::newRow("--help") << QStringLiteral("--help");
        QTest::newRow("--version") << QStringLiteral("--version");
    }

    // An answer that cannot be written is a failure, and says so.
    void unwritable() {
        QFETCH(QString, argument);
        // Start is not used here because standard output must go to a device instead of a pipe.
        QProcess process;
        process.setProcessEnvironment(Bare());
        // On Linux every write to /dev/full fails with ENOSPC. Short output may sit in a buffer
        // until it is flushed, so the program has to notice a failed flush as well as a failed
        // write.
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
        process.start(kProgram, {argument});
        QVERIFY(process.waitForFinished(30'000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        QCOMPARE(
            QString::fromLocal8Bit(process.readAllStandardError()),
            QStringLiteral("kestrova-gomoku: cannot write to standard output: No space left on "
                           "device.\n"));
    }

    void noDisplay_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QString>("sentence");
        // Chosen once, so that all rows and their expected sentences name the same display. With
        // process id 12345 the search begins at 4000 + 345, giving ":4345" if that number is free.
        const QString x = UnusedXDisplay();
        QTest::newRow("no display at all")
            << QStringList{} << QStringList{}
            << QStringLiteral(
                   "kestrova-gomoku: no display to show the window on: neither DISPLAY "
                   "nor WAYLAND_DISPLAY is set.");
        QTest::newRow("DISPLAY that nothing answers")
            << QStringList{} << QStringList{QStringLiteral("DISPLAY=") + x}
            << QStringLiteral("kestrova-gomoku: cannot open the display %1.").arg(x);
        QTest::newRow("-display that nothing answers")
            << QStringList{QStringLiteral("-display"), x} << QStringList{}
            << QStringLiteral("kestrova-gomoku: cannot open the display %1.").arg(x);
        // Asking for xcb by name rules Wayland out, so the sentence speaks of DISPLAY alone,
        // unlike the first row.
        QTest::newRow("-platform xcb without DISPLAY")
            << QStringList{QStringLiteral("-platform"), QStringLiteral("xcb")} << QStringList{}
            << QStringLiteral("kestrova-gomoku: cannot open an X display (DISPLAY is not set).");
        QTest::newRow("WAYLAND_DISPLAY that nothing answers")
            << QStringList{} << QStringList{QStringLiteral("WAYLAND_DISPLAY=kestrova-none")}
            << QStringLiteral("kestrova-gomoku: cannot open the Wayland display kestrova-none.");
        QTest::newRow("Wayland, then X, neither answers")
            << QStringList{}
            << QStringList{QStringLiteral("DISPLAY=") + x,
                           QStringLiteral("WAYLAND_DISPLAY=kestrova-none")}
            << QStringLiteral(
                   "kestrova-gomoku: cannot open the display %1 or the Wayland display "
                   "kestrova-none.")
                   .arg(x);
    }

    // One sentence on standard error, status 1: no abort, no advice to reinstall.
    void noDisplay() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, environment);
        QFETCH(QString, sentence);
        QProcessEnvironment env = Bare();
        for (const QString& setting : environment) {
            // Splits at the first "=" only: "DISPLAY=:4345" gives DISPLAY and ":4345", and a value
            // may itself contain "=". These settings go in after Bare has removed the inherited
            // ones.
            env.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
        }
        const Run run = Start(arguments, env);
        // Compared before the status, so that a failure shows what the program actually said.
        QCOMPARE(run.err, sentence + u'\n');
        QCOMPARE(run.status, 1);
        QCOMPARE(run.out, QString());
    }

    // A platform that is not installed is named, and Qt's list of those there are follows on
    // a line of its own.
    void missingPlatform() {
        const Run run =
            Start({QStringLiteral("-platform"), QStringLiteral("kestrova-none")}, Bare());
        QCOMPARE(run.status, 1);
        const QStringList lines = run.err.split(u'\n');
        // Two lines that each end in a newline split into three parts, the last one empty. The
        // size must be checked before the parts are indexed.
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], QStringLiteral("kestrova-gomoku: there is no Qt platform plugin "
                                          "kestrova-none."));
        // The list depends on which plugins are installed, so only its opening words and one
        // platform are required.
        QVERIFY2(lines[1].startsWith(u"Available platform plugins are: ") &&
                     lines[1].contains(u"offscreen"),
                 qPrintable(run.err));
        QCOMPARE(lines[2], QString());
    }

    // A platform that needs no display starts the game as before: Qt's painting log says when
    // the window has been painted.
    void offscreenStarts() {
        // The game keeps running once its window is up, so this test handles the process itself
        // and ends it with kill().
        QProcess process;
        QProcessEnvironment env = Bare();
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.widgets.painting=true"));
        process.setProcessEnvironment(env);
        process.start(kProgram, {QStringLiteral("-platform"), QStringLiteral("offscreen")});
        QVERIFY(process.waitForStarted(30'000));
        QString err;
        // Each try drains standard error and appends it to err, because a read consumes the output
        // and the awaited text could arrive in pieces. An exit of the process also ends the wait,
        // so an early failure is reported at once instead of after 30 seconds.
        QTRY_VERIFY_WITH_TIMEOUT((err += QString::fromLocal8Bit(process.readAllStandardError()),
                                  err.contains(u"Painting and flushing dirty top level") ||
                                      process.state() == QProcess::NotRunning),
                                 30'000);
        // Must be read before kill(). If the process still runs here, the wait ended because the
        // painting line was seen.
        const bool running = process.state() == QProcess::Running;
        process.kill();
        process.waitForFinished(30'000);
        QVERIFY2(running, qPrintable(err));
        QVERIFY2(!err.contains(u"kestrova-gomoku:"), qPrintable(err));
    }
};

// Creates a QCoreApplication, which gives QProcess and the retry loop their events without the
// test needing a display of its own.
QTEST_GUILESS_MAIN(StartUpTest)

#include "startup_test.moc"
