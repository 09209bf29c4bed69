// What the window shows after every redraw of a click, of a blink tick and of an automatic game:
// the full picture of the board of that redraw, pixel for pixel, although a redraw repaints only
// the cells that changed. Read from the screen itself: the backing store on Qt's offscreen
// platform, the X server's window with GOMOKU_REPAINT_ON_XVFB=1 (ctest runs both, at ratio 1
// and 2).
#include <QBackingStore>
#include <QColor>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QStringList>
#include <QTest>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "game/board.h"
#include "game/cell_pixels.h"
#include "game/game_state.h"
#include "ui/board_picture.h"
#include "ui/board_widget.h"
#include "ui/main_form.h"
#include "ui_test_support.h"
#include "x_server.h"
#include "x_tools.h"

using gomoku::Board;
using gomoku::Point;
using gomoku::ui::BoardPicture;

namespace {

QPoint CellCentre(Point cell) {
    return {gomoku::CellCentre(cell.X), gomoku::CellCentre(cell.Y)};
}

// The board area as the screen shows it, in device pixels.
QImage ScreenOfBoard(TMainForm& form) {
    const QPoint at = form.BoardArea()->mapTo(&form, QPoint(0, 0));
    if (QGuiApplication::platformName() == u"offscreen") {
        // There the screen is the window's backing store, and its grab does not scale.
        QPaintDevice* store = form.backingStore()->paintDevice();
        if (store->devType() != QInternal::Image) {
            return {};
        }
        const qreal ratio = form.devicePixelRatioF();
        const QSize size(BoardPicture::Size, BoardPicture::Size);
        return static_cast<QImage*>(store)
            ->copy(QRect(at * ratio, size * ratio))
            .convertToFormat(QImage::Format_RGB32);
    }
    return form.screen()
        ->grabWindow(form.winId(), at.x(), at.y(), BoardPicture::Size, BoardPicture::Size)
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Empty when the two agree in every pixel; otherwise how they differ.
QString Difference(const QImage& shown, const QImage& expected) {
    if (shown.size() != expected.size()) {
        return QStringLiteral("the screen is %1 x %2 device pixels, the picture %3 x %4")
            .arg(shown.width())
            .arg(shown.height())
            .arg(expected.width())
            .arg(expected.height());
    }
    int differing = 0;
    QPoint first;
    const int width = shown.width();
    for (int y = 0; y < shown.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            if (a[x] != b[x]) {
                first = differing == 0 ? QPoint(x, y) : first;
                ++differing;
            }
        }
    }
    if (differing == 0) {
        return {};
    }
    return QStringLiteral("%1 device pixels differ, the first at (%2, %3): %4 instead of %5")
        .arg(differing)
        .arg(first.x())
        .arg(first.y())
        .arg(QColor(shown.pixel(first)).name(), QColor(expected.pixel(first)).name());
}

// Follows the redraws of the board: each paint of the board area is the paint of one redraw,
// made for the board of that moment. When the next paint begins, and when the test asks, the
// screen must show the full picture of that board, as a repaint of the whole area paints it.
class ScreenWatch final : public QObject {
  public:
    explicit ScreenWatch(TMainForm& form) : form_(form) {
        form.BoardArea()->installEventFilter(this);
    }

    // Checks the last redraw as well; the faults seen since the last call, each with the
    // redraw it came after.
    QStringList TakeFaults() {
        CheckShown();
        return std::exchange(faults_, QStringList());
    }
    int Redraws() const { return redraws_; }
    // The union of the areas painted since the last call.
    QRegion TakePainted() { return std::exchange(painted_, QRegion()); }

  protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            CheckShown();
            shownBoard_ = form_.State().Board;
            painted_ += static_cast<QPaintEvent*>(event)->region();
            ++redraws_;
        }
        return false;
    }

  private:
    void CheckShown() {
        if (!shownBoard_) {
            return;
        }
        const qreal ratio = form_.BoardArea()->devicePixelRatioF();
        const QImage expected =
            reference_.Render(*shownBoard_, ratio).convertToFormat(QImage::Format_RGB32);
        const QString fault = Difference(ScreenOfBoard(form_), expected);
        if (!fault.isEmpty()) {
            faults_.append(QStringLiteral("after redraw %1: %2").arg(redraws_).arg(fault));
        }
        shownBoard_.reset();
    }

    TMainForm& form_;
    BoardPicture reference_;
    std::optional<Board> shownBoard_;
    QRegion painted_;
    QStringList faults_;
    int redraws_ = 0;
};

QRegion AreaOfCells(const QList<Point>& cells) {
    QRegion area;
    for (const Point& p : cells) {
        area += BoardPicture::CellArea(p.X, p.Y);
    }
    return area;
}

QList<Point> WinningLine(const gomoku::GameState& s) {
    const gomoku::Step step = gomoku::DirectionStep(s.WinDir);
    QList<Point> line;
    for (int k = 0; k < 5; ++k) {
        line.append({s.WinX + k * step.dX, s.WinY + k * step.dY});
    }
    return line;
}

}  // namespace

Q_DECLARE_METATYPE(QList<gomoku::Point>)

class BoardRepaintTest final : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<gomoku::uitest::BoxCloser> boxes_;
    std::unique_ptr<TMainForm> form_;
    std::unique_ptr<ScreenWatch> watch_;

    void Open(std::uint64_t seed) {
        watch_.reset();
        form_ = gomoku::uitest::MakeShownForm(seed);
        QVERIFY(form_);
        watch_ = std::make_unique<ScreenWatch>(*form_);
    }

    void VerifyScreen() {
        const QStringList faults = watch_->TakeFaults();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

  private slots:
    void init() { boxes_ = std::make_unique<gomoku::uitest::BoxCloser>(); }

    void cleanup() {
        watch_.reset();
        form_.reset();
        boxes_.reset();
    }

    // The kept picture, brought up to a board that changed, against a fresh picture of that
    // board: the same pixels, and every pixel that changed inside the area reported.
    void updatedPicture_data() {
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("ratio 1") << qreal{1};
        QTest::newRow("ratio 2") << qreal{2};
        QTest::newRow("ratio 1.5") << qreal{1.5};
    }

    void updatedPicture() {
        QFETCH(qreal, ratio);
        std::mt19937_64 random(20240611);
        const auto below = [&random](int n) {
            return static_cast<int>(random() % static_cast<std::uint64_t>(n));
        };
        BoardPicture kept;
        BoardPicture fresh;
        Board board;
        Board pictured;
        QImage picture;
        QCOMPARE(kept.Update(picture, pictured, board, ratio), QRegion(0, 0, 550, 550));
        for (int step = 0; step < 200; ++step) {
            // Mostly a few cells, now and then the whole board cleared or filled.
            const int kind = below(20);
            for (int x = 0; x < gomoku::BoardSize; ++x) {
                for (int y = 0; y < gomoku::BoardSize; ++y) {
                    if (kind == 0 || kind == 1) {
                        board[x][y] = kind == 0 ? gomoku::Empty : std::uint8_t(1 + below(2));
                    }
                }
            }
            for (int n = kind > 1 ? 1 + below(6) : 0; n > 0; --n) {
                board[below(gomoku::BoardSize)][below(gomoku::BoardSize)] = std::uint8_t(below(3));
            }
            const QImage before = picture.copy();
            const QRegion changed = kept.Update(picture, pictured, board, ratio);
            QVERIFY(pictured == board);
            const QString fault = Difference(picture, fresh.Render(board, ratio));
            QVERIFY2(fault.isEmpty(),
                     qPrintable(QStringLiteral("step %1: %2").arg(step).arg(fault)));
            std::vector<bool> inside(550 * 550, false);
            for (const QRect& r : changed) {
                for (int y = r.top(); y <= r.bottom(); ++y) {
                    for (int x = r.left(); x <= r.right(); ++x) {
                        inside[y * 550 + x] = true;
                    }
                }
            }
            const int width = picture.width();
            for (int y = 0; y < picture.height(); ++y) {
                const auto* now = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
                const auto* was = reinterpret_cast<const QRgb*>(before.constScanLine(y));
                for (int x = 0; x < width; ++x) {
                    if (now[x] != was[x] && !inside[int(y / ratio) * 550 + int(x / ratio)]) {
                        QFAIL(qPrintable(
                            QStringLiteral("step %1: device pixel (%2, %3) changed outside")
                                .arg(step)
                                .arg(x)
                                .arg(y)));
                    }
                }
            }
        }
    }

    // Clicks from the window's first redraw on: each click redraws before the move, after the
    // user's stone and after the computer's answer; a click on a stone redraws once. Too few
    // for a five: a message box would cover the board on the X server's screen.
    void clicks_data() {
        QTest::addColumn<quint64>("seed");
        QTest::addColumn<QList<Point>>("cells");
        const QList<Point> corners{{0, 0}, {19, 19}, {19, 0}, {0, 19}};
        const QList<Point> scattered{{9, 9}, {3, 16}, {9, 9}, {16, 3}, {12, 12}};
        const QList<Point> neighbours{{10, 10}, {11, 10}, {10, 11}, {11, 11}};
        QTest::newRow("corners") << quint64{5} << corners;
        QTest::newRow("scattered, a taken cell again") << quint64{20240611} << scattered;
        QTest::newRow("next to each other") << quint64{7} << neighbours;
    }

    void clicks() {
        QFETCH(quint64, seed);
        QFETCH(QList<Point>, cells);
        Open(seed);
        for (const Point& cell : cells) {
            const bool taken = form_->State().Board[cell.X][cell.Y] != gomoku::Empty;
            const int before = watch_->Redraws();
            QTest::mouseClick(form_->BoardArea(), Qt::LeftButton, {}, CellCentre(cell));
            QCOMPARE(watch_->Redraws() - before, taken ? 1 : 3);
            QCOMPARE(form_->State().GameOver, 0);
            VerifyScreen();
        }
        QVERIFY(boxes_->Seen().isEmpty());
    }

    // Automatic games one after the other, each redraw checked, the new game's clearing of the
    // last board included; then the blink, hidden and shown by turns, and a new game while the
    // five is hidden.
    void automaticGamesAndBlink_data() {
        QTest::addColumn<quint64>("seed");
        QTest::newRow("seed 1") << quint64{1};
        QTest::newRow("seed 7") << quint64{7};
        QTest::newRow("seed 20240611") << quint64{20240611};
    }

    void automaticGamesAndBlink() {
        QFETCH(quint64, seed);
        Open(seed);
        for (int game = 0; game < 2; ++game) {
            form_->N5->trigger();
            QCOMPARE(form_->State().GameOver, 1);
            QVERIFY(form_->ShanShuoTimer->isActive());
            VerifyScreen();
        }
        QVERIFY(watch_->Redraws() > 20);
        // The ticks come from the test alone.
        form_->ShanShuoTimer->stop();

        const QRegion line = AreaOfCells(WinningLine(form_->State()));
        for (int tick = 0; tick < 4; ++tick) {
            watch_->TakePainted();
            form_->ShanShuoTimerTimer();
            QCOMPARE(form_->State().BlinkHidden, tick % 2 == 0 ? 1 : 0);
            VerifyScreen();
            // The tick repaints the five and nothing else.
            const QRegion painted = watch_->TakePainted();
            QVERIFY(!painted.isEmpty());
            QCOMPARE(painted - line, QRegion());
        }
        form_->ShanShuoTimerTimer();
        QCOMPARE(form_->State().BlinkHidden, 1);
        form_->N3->trigger();
        QCOMPARE(form_->State().Board, Board());
        VerifyScreen();
        QVERIFY(boxes_->Seen().isEmpty());
    }
};

int main(int argc, char** argv) {
    // The private display starts before the application object, and the scale set for the test
    // holds on it too.
    gomoku::e2e::XServer server;
    if (qgetenv("GOMOKU_REPAINT_ON_XVFB") == "1") {
        const QByteArray scale = qgetenv("QT_SCALE_FACTOR");
        if (!gomoku::e2e::UsePrivateDisplay(server, QStringLiteral("2048x1536x24"))) {
            return 1;
        }
        if (!scale.isEmpty()) {
            qputenv("QT_SCALE_FACTOR", scale);
        }
    }
    return gomoku::uitest::RunUiTest<BoardRepaintTest>(argc, argv);
}

#include "board_repaint_test.moc"
