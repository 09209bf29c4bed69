// The real program as a native Wayland client of a headless sway, at scale 1 and 2: the app id
// of its menu entry, the 550 x 550 logical board drawn sharp at the output's resolution, a real
// pointer click through the compositor's seat that gives both stones, and the window closed by
// the compositor's close request, after which the program ends with status 0.
#include <QColor>
#include <QImage>
#include <QJsonObject>
#include <QProcess>
#include <QRect>
#include <QTest>
#include <optional>

#include "poll_verify.h"
#include "session_bus.h"
#include "sway_session.h"
#include "x_tools.h"

using gomoku::e2e::BoardColour;
using gomoku::e2e::ReadStones;

namespace {

constexpr int kBoard = 550;

// Where a row or column of the empty board crosses the grid lines: black on the 2 logical
// pixels around every 25th, the board colour elsewhere, device pixel for device pixel. A blurred
// or resampled picture has other colours at the lines' edges.
QString GridProfileFault(const QImage& board, int scale, Qt::Orientation along) {
    const int across = 37 * scale;  // through the first row (or column) of squares
    for (int d = 0; d < kBoard * scale; ++d) {
        const int logical = d / scale;
        const bool onLine = logical >= 24 && logical < 526 && (logical + 1) % 25 < 2;
        const QColor expected = onLine ? QColor(Qt::black) : BoardColour;
        const QColor seen =
            along == Qt::Horizontal ? board.pixelColor(d, across) : board.pixelColor(across, d);
        if (seen != expected) {
            return QStringLiteral(
                       "device pixel %1 of the %2 through the first squares is %3, not %4")
                .arg(d)
                .arg(along == Qt::Horizontal ? u"row" : u"column")
                .arg(seen.name(), expected.name());
        }
    }
    return {};
}

}  // namespace

class WaylandTest final : public QObject {
    Q_OBJECT

  private:
    gomoku::e2e::SwaySession sway_;
    gomoku::e2e::SessionBus bus_;
    gomoku::e2e::HelperProcess program_;

  private slots:
    void cleanup() {
        program_.Stop();
        sway_.Stop();
        bus_.Stop();
    }

    void nativeWindow_data() {
        QTest::addColumn<int>("scale");
        QTest::newRow("scale 1") << 1;
        QTest::newRow("scale 2") << 2;
    }

    void nativeWindow() {
        QFETCH(int, scale);
        QString error;
        QVERIFY2(sway_.Start(scale, QStringLiteral(GOMOKU_VIRTUAL_POINTER), error),
                 qPrintable(error));
        QVERIFY2(bus_.Start(10'000, error), qPrintable(error));

        QProcessEnvironment env = sway_.ClientEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus_.Address());
        for (const char* name :
             {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_ENABLE_HIGHDPI_SCALING",
              "QT_WAYLAND_DISABLE_WINDOWDECORATION"}) {
            env.remove(QLatin1String(name));
        }
        // Only under the sanitizers: the system's Wayland libraries' own leaks at exit, known by
        // whole call stacks (the fast unwinder stops in libraries without frame pointers).
        env.insert(QStringLiteral("ASAN_OPTIONS"), env.value(QStringLiteral("ASAN_OPTIONS")) +
                                                       QStringLiteral(":fast_unwind_on_malloc=0"));
        env.insert(QStringLiteral("LSAN_OPTIONS"),
                   env.value(QStringLiteral("LSAN_OPTIONS")) +
                       QStringLiteral(":suppressions=" GOMOKU_WAYLAND_LEAKS));
        QVERIFY2(program_.Start(QStringLiteral(GOMOKU_PROGRAM), {}, env, error), qPrintable(error));

        std::optional<QJsonObject> window;
        GOMOKU_POLL_VERIFY((window = sway_.WindowOf(program_.ProcessId())).has_value(), 20'000);
        // The compositor finds the menu entry, its name and icon, by the app id.
        QCOMPARE(window->value(u"app_id").toString(), QStringLiteral(GOMOKU_APP_ID));
        QCOMPARE(window->value(u"name").toString(), gomoku::e2e::WindowTitle);

        // The window is the board, 550 logical pixels wide, under the menu bar; no border.
        const QRect frame = gomoku::e2e::JsonRect(window->value(u"rect").toObject());
        QCOMPARE(frame.width(), kBoard);
        QVERIFY2(frame.height() > kBoard, qPrintable(QString::number(frame.height())));
        const QRect board(frame.x(), frame.bottom() + 1 - kBoard, kBoard, kBoard);
        const auto grabBoard = [&] { return sway_.Grab(board); };

        GOMOKU_POLL_VERIFY(grabBoard().pixelColor(5 * scale, 5 * scale) == BoardColour, 10'000);
        const QImage empty = grabBoard();
        QCOMPARE(empty.size(), QSize(kBoard * scale, kBoard * scale));
        // The board starts right under the menu bar and reaches the window's bottom edge.
        const QImage whole = sway_.Grab(frame);
        const int boardTop = (frame.height() - kBoard) * scale;
        QVERIFY(whole.pixelColor(5 * scale, boardTop - 1) != BoardColour);
        QCOMPARE(whole.pixelColor(5 * scale, boardTop), BoardColour);
        QCOMPARE(whole.pixelColor(5 * scale, whole.height() - 1), BoardColour);
        // Every grid line at its place, sharp, at the output's resolution.
        for (const Qt::Orientation along : {Qt::Horizontal, Qt::Vertical}) {
            const QString fault = GridProfileFault(empty, scale, along);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        }
        QCOMPARE(ReadStones(empty, scale).black.size(), 0);
        QCOMPARE(ReadStones(empty, scale).white.size(), 0);

        // A real click at the centre of cell (10, 10), through the compositor's own seat, then
        // the cursor out of the way of the grabs.
        const QPoint cell = board.topLeft() + QPoint(287, 287);
        QVERIFY(sway_.Message({"seat", "seat0", "cursor", "set", QString::number(cell.x()),
                               QString::number(cell.y())}));
        QVERIFY(sway_.Message({"seat", "seat0", "cursor", "press", "button1"}));
        QVERIFY(sway_.Message({"seat", "seat0", "cursor", "release", "button1"}));
        QVERIFY(sway_.Message({"seat", "seat0", "cursor", "set", "0", "0"}));
        GOMOKU_POLL_VERIFY(ReadStones(grabBoard(), scale).white.size() == 1, 10'000);
        const QImage played = grabBoard();
        played.save(QStringLiteral("wayland_scale_%1.png").arg(scale));
        const QString fault = gomoku::e2e::FirstMoveFault(played, scale, {10, 10});
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        if (scale == 2) {
            // The stone's rim is drawn at the output's resolution, not scaled up from scale 1.
            const QRect rim(275 * scale, 275 * scale, 25 * scale, 25 * scale);
            const int fine = gomoku::e2e::FineBlocks(played, rim);
            QVERIFY2(fine > 20, qPrintable(QString::number(fine)));
        }

        // The compositor's close request, as its close key or a task bar sends it.
        QVERIFY(sway_.Message({QStringLiteral("[pid=%1]").arg(program_.ProcessId()), "kill"}));
        const std::optional<int> status = program_.WaitForExit(30'000);
        QVERIFY2(status, "the program did not end by itself when closed, or crashed");
        QCOMPARE(*status, 0);
    }
};

QTEST_GUILESS_MAIN(WaylandTest)

#include "wayland_test.moc"
