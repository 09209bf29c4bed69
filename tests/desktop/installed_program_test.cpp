// The installed program, as a desktop starts it: installed into a temporary prefix, started from
// its menu entry's Exec line on a private X display, at the usual density and at twice it.
#include <QColor>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>

#include "x_tools.h"

using gomoku::e2e::BoardColour;
using gomoku::e2e::ReadStones;
using gomoku::e2e::Rect;
using gomoku::e2e::WindowTitle;
using gomoku::e2e::XDoTool;

namespace {

const QString kAppId = QStringLiteral(GOMOKU_APP_ID);
// The folders of the install under its prefix, as the build was configured (Debian's has the
// programs in games/).
const QString kBinDir = QStringLiteral(GOMOKU_INSTALL_BINDIR);
const QString kDataDir = QStringLiteral(GOMOKU_INSTALL_DATADIR);
const QString kManDir = QStringLiteral(GOMOKU_INSTALL_MANDIR);

// The value of one key of the [Desktop Entry] group.
QString DesktopKey(const QString& file, const QString& key) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return {};
    }
    bool inEntry = false;
    while (!in.atEnd()) {
        const QString line = QString::fromUtf8(in.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            inEntry = line == u"[Desktop Entry]";
        } else if (inEntry && line.section(u'=', 0, 0) == key) {
            return line.section(u'=', 1);
        }
    }
    return {};
}

}  // namespace

class InstalledProgramTest final : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<QTemporaryDir> prefix_;
    QProcess program_;
    Rect board_;

    QString Installed(const QString& path) const { return prefix_->filePath(path); }

    QImage GrabBoard() const { return gomoku::e2e::GrabScreen(board_); }

  private slots:
    void initTestCase() {
        prefix_ = std::make_unique<QTemporaryDir>();
        QVERIFY(prefix_->isValid());
        // What `cmake --install` installs, component by component: so the build's
        // install_manifest.txt, the list a user uninstalls by, stays that of the user's own
        // install.
        for (const char* component : {"Unspecified", "desktop"}) {
            QProcess install;
            install.setProcessChannelMode(QProcess::MergedChannels);
            install.start(QStringLiteral(GOMOKU_CMAKE),
                          {"--install", QStringLiteral(GOMOKU_BUILD_DIR), "--prefix",
                           prefix_->path(), "--component", component});
            QVERIFY(install.waitForFinished(120'000));
            QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0,
                     install.readAll().constData());
        }
    }

    void cleanup() {
        if (program_.state() != QProcess::NotRunning) {
            program_.kill();
            program_.waitForFinished(5'000);
        }
    }

    // Everything in its freedesktop.org place, named by the app id, and nothing else.
    void installedFiles() {
        QStringList files;
        QDirIterator it(prefix_->path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            files.append(QDir(prefix_->path()).relativeFilePath(it.next()));
        }
        files.sort();
        QStringList expected{kBinDir + "/kestrova-gomoku",
                             kBinDir + "/pbrain-kestrova",
                             kManDir + "/man6/kestrova-gomoku.6",
                             kManDir + "/man6/pbrain-kestrova.6",
                             kDataDir + "/applications/" + kAppId + ".desktop",
                             kDataDir + "/metainfo/" + kAppId + ".metainfo.xml",
                             kDataDir + "/icons/hicolor/scalable/apps/" + kAppId + ".svg"};
        for (const int size : {32, 48, 64, 128, 256}) {
            expected.append(QStringLiteral("%1/icons/hicolor/%2x%2/apps/%3.png")
                                .arg(kDataDir)
                                .arg(size)
                                .arg(kAppId));
        }
        expected.sort();
        QCOMPARE(files, expected);
        QVERIFY(QFileInfo(Installed(kBinDir + "/kestrova-gomoku")).isExecutable());
        QVERIFY(QFileInfo(Installed(kBinDir + "/pbrain-kestrova")).isExecutable());
        QCOMPARE(DesktopKey(Installed(kDataDir + "/applications/" + kAppId + ".desktop"), "Icon"),
                 kAppId);
    }

    // As a software centre reads the installed tree: the metainfo with its menu entry.
    void installedTreeValidates() {
        const std::optional<QString> report = gomoku::e2e::RunTool(
            "appstreamcli", {"validate-tree", "--no-net", prefix_->path()}, 60'000);
        QVERIFY2(report, "appstreamcli validate-tree failed");
        QVERIFY2(!report->contains(QStringLiteral("W: ")), qPrintable(*report));
        QVERIFY(
            gomoku::e2e::RunTool("desktop-file-validate",
                                 {Installed(kDataDir + "/applications/" + kAppId + ".desktop")}));
    }

    void startsFromItsMenuEntry_data() {
        QTest::addColumn<int>("scale");
        QTest::newRow("96 dpi") << 1;
        QTest::newRow("device pixel ratio 2") << 2;
    }

    void startsFromItsMenuEntry() {
        QFETCH(int, scale);
        const QString exec =
            DesktopKey(Installed(kDataDir + "/applications/" + kAppId + ".desktop"), "Exec");
        const QStringList command = QProcess::splitCommand(exec);
        QCOMPARE(command.size(), 1);  // no arguments, no field codes: the program reads none
        const QString bin = Installed(kBinDir);
        const QString program = QStandardPaths::findExecutable(command[0], {bin});
        QCOMPARE(QFileInfo(program).absolutePath(), QDir(bin).absolutePath());

        QProcessEnvironment env = gomoku::e2e::ProgramEnvironment(scale);
        env.insert("PATH", bin + u':' + env.value("PATH"));
        program_.setProcessEnvironment(env);
        program_.setProcessChannelMode(QProcess::ForwardedChannels);
        program_.start(program, {});
        QVERIFY2(program_.waitForStarted(10'000), qPrintable(program_.errorString()));

        QString window;
        QTRY_VERIFY_WITH_TIMEOUT(
            !(window = gomoku::e2e::VisibleWindowOf(program_.processId())).isEmpty(), 20'000);
        QCOMPARE(XDoTool({"getwindowname", window}), WindowTitle);
        // The class a desktop matches with the entry's StartupWMClass.
        const std::optional<QString> wmClass =
            gomoku::e2e::RunTool("xprop", {"-id", window, "WM_CLASS"});
        QVERIFY(wmClass);
        const QString startupClass = DesktopKey(
            Installed(kDataDir + "/applications/" + kAppId + ".desktop"), "StartupWMClass");
        QVERIFY2(wmClass->endsWith(u'"' + startupClass + u'"'), qPrintable(*wmClass));

        // The window is 550 logical pixels wide, scale device pixels each; the client area is
        // the 550 x 550 board under the menu bar.
        const int side = 550 * scale;
        const std::optional<Rect> frame = gomoku::e2e::WindowGeometry(window);
        QVERIFY(frame);
        QCOMPARE(QPoint(frame->x, frame->y), QPoint(329 * scale, 130 * scale));
        QCOMPARE(frame->width, side);
        QVERIFY(frame->height > side);
        board_ = {frame->x, frame->y + frame->height - side, side, side};
        QTRY_VERIFY_WITH_TIMEOUT(GrabBoard().pixelColor(5, 5) == BoardColour, 10'000);
        // The row above is the menu bar's.
        const QImage aboveBoard =
            gomoku::e2e::GrabScreen({board_.x, board_.y - 1, board_.width, 1});
        QVERIFY(aboveBoard.pixelColor(5, 0) != BoardColour);

        // The line at x = 25 is 2 logical pixels wide, drawn sharp at the device resolution.
        const QImage empty = GrabBoard();
        const int row = 37 * scale;
        QCOMPARE(empty.pixelColor(24 * scale - 1, row), BoardColour);
        for (int x = 24 * scale; x < 26 * scale; ++x) {
            QCOMPARE(empty.pixelColor(x, row), QColor(Qt::black));
        }
        QCOMPARE(empty.pixelColor(26 * scale, row), BoardColour);
        QCOMPARE(ReadStones(empty, scale).black.size(), 0);

        // A real click on the last device pixel of cell (10, 10) before the grid line plays that
        // cell. (On the line itself Qt's rounding to whole logical pixels decides.)
        const int into = 299 * scale - 1;
        QVERIFY(XDoTool({"mousemove", "--sync", QString::number(board_.x + into),
                         QString::number(board_.y + into), "click", "1"}));
        QTRY_VERIFY_WITH_TIMEOUT(ReadStones(GrabBoard(), scale).white.size() == 1, 10'000);
        const QImage played = GrabBoard();
        const QString fault = gomoku::e2e::FirstMoveFault(played, scale, {10, 10});
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        if (scale == 2) {
            // The stone's rim is drawn at the device resolution, not scaled up.
            const QRect cell(275 * scale, 275 * scale, 25 * scale, 25 * scale);
            QVERIFY2(gomoku::e2e::FineBlocks(played, cell) > 20,
                     qPrintable(QString::number(gomoku::e2e::FineBlocks(played, cell))));
        }
        QVERIFY(program_.state() == QProcess::Running);
    }
};

int main(int argc, char** argv) {
    // Room for the window at twice the density, at twice its place.
    return gomoku::e2e::RunOnPrivateDisplay<InstalledProgramTest>(argc, argv, "2048x1536x24");
}

#include "installed_program_test.moc"
