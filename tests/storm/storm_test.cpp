// A seeded storm of clicks, menu commands, blink ticks and repaints on the real window, with the
// game's promises checked after every event; and the window's clean life from start to close.
// GOMOKU_STORM_EVENTS sets the length of the storm (10000 when unset), GOMOKU_STORM_SEED its seed.
#include <malloc.h>
#include <QAction>
#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QMap>
#include <QMessageBox>
#include <QMouseEvent>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <random>

#include "game/board.h"
#include "game/cell_pixels.h"
#include "game/five_in_row.h"
#include "game/game_state.h"
#include "game/texts.h"
#include "support/environment.h"
#include "ui/board_picture.h"
#include "ui/board_widget.h"
#include "ui/build_settings.h"
#include "ui/main_form.h"
#include "ui/ui_texts.h"
#include "ui_test_support.h"

// Present only under AddressSanitizer, whose heap mallinfo2 does not see.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace {

using gomoku::BoardSize;
using gomoku::ComputerStone;
using gomoku::Empty;
using gomoku::GameState;
using gomoku::UserStone;
using gomoku::testing::FromEnvironment;
using gomoku::ui::Text;

// How many events the storm sends.
std::uint64_t StormEvents() {
    return FromEnvironment("GOMOKU_STORM_EVENTS", 10000);
}

// The sanitizer's function is a weak symbol, so its address is null in a build without it and the
// C library's counters are used instead.
std::size_t HeapInUse() {
    if (__sanitizer_get_current_allocated_bytes != nullptr) {
        return __sanitizer_get_current_allocated_bytes();
    }
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;  // a picture is big enough to be mapped on its own
}

// Counts what reaches the board widget: presses (a double click's second press included) and
// paints.
class BoardWatch final : public QObject {
  public:
    // The filter sees an event before the board does. Qt drops it when this object is destroyed,
    // so a watch may live for a single event of the storm.
    explicit BoardWatch(QWidget* board) { board->installEventFilter(this); }
    int presses = 0;
    int paints = 0;

  protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        const QEvent::Type t = event->type();
        presses += t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick ? 1 : 0;
        paints += t == QEvent::Paint ? 1 : 0;
        // False lets the event go on to the board; true would swallow the click that is being
        // counted.
        return false;
    }
};

// The cell under a pixel, truncated toward zero; nothing when it is off the cells.
std::optional<gomoku::Point> CellAt(int x, int y) {
    // Worked out in 64 bits, as a pixel of INT_MIN less 25 does not fit an int. Pixel 1 gives -24
    // / 25 = 0 and counts as cell 0, pixel 0 gives -1; 524 gives 19 and 525 gives 20, off the
    // cells.
    auto index = [](int pixel) { return (std::int64_t{pixel} - 25) / 25; };
    const std::int64_t cx = index(x);
    const std::int64_t cy = index(y);
    if (cx < 0 || cx >= BoardSize || cy < 0 || cy >= BoardSize) {
        return std::nullopt;
    }
    return gomoku::Point{static_cast<int>(cx), static_cast<int>(cy)};
}

// Walks the five recorded cells from (WinX, WinY) along WinDir. It goes by the record alone and
// does not look at the stones, so it also works while the five is hidden.
bool OnLine(const GameState& s, int x, int y) {
    const gomoku::Step step = gomoku::DirectionStep(s.WinDir);
    for (int k = 0; k < 5; ++k) {
        if (s.WinX + k * step.dX == x && s.WinY + k * step.dY == y) {
            return true;
        }
    }
    return false;
}

// What holds whenever no handler runs: every cell 0, 1 or 2; open, no five and shown; won,
// blinking the recorded five; drawn, full and still.
QString InvariantFault(const TMainForm& form) {
    const GameState& s = form.State();
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y) {
            // The cells are unsigned, so one comparison covers every value outside 0 to 2.
            if (s.Board[x][y] > ComputerStone) {
                return QStringLiteral("cell (%1, %2) holds %3").arg(x).arg(y).arg(s.Board[x][y]);
            }
        }
    }
    // A running timer is what tells a won game from a drawn one below; both have GameOver at 1.
    const bool blinking = form.ShanShuoTimer->isActive();
    if (s.GameOver == 0) {
        if (gomoku::FindFive(s.Board)) {
            return QStringLiteral("an open game has a five on the board");
        }
        if (s.BlinkHidden != 0 || blinking) {
            return QStringLiteral("an open game blinks");
        }
        return {};
    }
    if (s.GameOver != 1) {
        return QStringLiteral("GameOver holds %1").arg(s.GameOver);
    }
    if (blinking) {
        const gomoku::Step step = gomoku::DirectionStep(s.WinDir);
        // Settles that the record can be followed before the loop below indexes the board with it.
        // Both ends on the board mean the three cells between are too: a five to the right from
        // column 16 would end at 16 + 4 = 20 and is refused here.
        if ((s.Winner != UserStone && s.Winner != ComputerStone) ||
            (step.dX == 0 && step.dY == 0) || !gomoku::OnBoard(s.WinX, s.WinY) ||
            !gomoku::OnBoard(s.WinX + 4 * step.dX, s.WinY + 4 * step.dY) || s.BlinkHidden > 1) {
            return QStringLiteral("a won game's record names no five");
        }
        // While hidden, the five's cells are really empty on the board, so the expected value
        // turns with BlinkHidden.
        const std::uint8_t shown = s.BlinkHidden != 0 ? Empty : s.Winner;
        for (int k = 0; k < 5; ++k) {
            if (s.Board[s.WinX + k * step.dX][s.WinY + k * step.dY] != shown) {
                return QStringLiteral("the winning five's cells do not hold %1").arg(shown);
            }
        }
        return {};
    }
    // Locked and not blinking leaves the draw as the one legal case: no empty cell, no five and
    // nothing hidden.
    if (!s.Board.IsFull() || gomoku::FindFive(s.Board) || s.BlinkHidden != 0) {
        return QStringLiteral("a locked game without blink is no draw on a full board");
    }
    return {};
}

// The state differs from before in the blink alone: the winning five's cells and BlinkHidden.
bool OnlyTheBlinkChanged(const GameState& before, const GameState& after) {
    // Puts the old blink and the old five cells into a copy of the new state and compares the
    // whole, so a change anywhere else, the record included, still shows.
    GameState a = after;
    a.BlinkHidden = before.BlinkHidden;
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y) {
            if (OnLine(before, x, y)) {
                a.Board[x][y] = before.Board[x][y];
            }
        }
    }
    return a == before;
}

// The handler that was in place before QuietHandler. It is set in initTestCase and put back in
// cleanupTestCase; QuietHandler hands on to it whatever it does not drop.
QtMessageHandler qtTestHandler = nullptr;

// The offscreen platform says this on every message box; it would bury the test's own output.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.contains(u"does not support propagateSizeHints")) {
        return;
    }
    qtTestHandler(type, context, message);
}

// The colour the picture should have at the centre of a cell with this value; PictureFault
// compares against it.
QColor Colour(std::uint8_t value) {
    using gomoku::ui::BoardPicture;
    return value == UserStone       ? BoardPicture::BlackColour
           : value == ComputerStone ? BoardPicture::WhiteColour
                                    : BoardPicture::BoardColour;
}

}  // namespace

// Qt Test runs the private slots as tests, with init and cleanup around each one, so both tests
// get a fresh window. storm() draws one event after another; Event() plays it, judges the result
// against a copy of the state from before, then checks the invariants. All helpers return an empty
// string for "nothing wrong".
class StormTest final : public QObject {
    Q_OBJECT

  private:
    enum class Kind {
        Press,
        DoubleClick,
        UserFirst,
        ComputerFirst,
        AutoPlay,
        HomePage,
        Tick,
        Events,
        Repaint
    };

    // Declared before rng_, which is seeded from it. The form gets the same seed, and a fault
    // names it, so that a storm can be run again.
    std::uint64_t seed_ = FromEnvironment("GOMOKU_STORM_SEED", 20240611);
    std::mt19937_64 rng_{seed_};
    std::unique_ptr<TMainForm> form_;
    std::unique_ptr<gomoku::uitest::BoxCloser> boxes_;
    gomoku::uitest::UrlSink sink_;

    // A number from 0 to n - 1; n must be above 0.
    int Below(int n) { return static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }

    Kind NextKind() {
        struct Weighted {
            Kind kind;
            int weight;
        };
        // The weights add up to 1000, the range of the draw below. A new kind has to take its
        // share from the others, or the last entries are reached less often than they say.
        static constexpr std::array<Weighted, 9> kMix = {{{Kind::Press, 700},
                                                          {Kind::DoubleClick, 80},
                                                          {Kind::UserFirst, 20},
                                                          {Kind::ComputerFirst, 20},
                                                          {Kind::AutoPlay, 5},
                                                          {Kind::HomePage, 10},
                                                          {Kind::Tick, 80},
                                                          {Kind::Events, 35},
                                                          {Kind::Repaint, 50}}};
        int pick = Below(1000);
        // Takes each weight off the draw until it falls below zero: 705 less 700 leaves 5, and 5
        // less 80 is negative, so 705 is a double click.
        for (const Weighted& w : kMix) {
            if ((pick -= w.weight) < 0) {
                return w.kind;
            }
        }
        return Kind::Press;
    }

    // Mostly on the cells, else on the margins, left of or above the window, beyond it, or at
    // the ends of the pixel type.
    int Coordinate() {
        // Five draws in twenty are special ones and the other fifteen fall on the cells, pixels 25
        // to 524. The near margin is not all off the board: pixels 1 to 24 still count as cell 0,
        // pixel 0 does not.
        switch (Below(20)) {
            case 0:
                return Below(25);
            case 1:
                return 525 + Below(25);
            case 2:
                return -1 - Below(3000);
            case 3:
                return 550 + Below(3000);
            case 4:
                return Below(2) == 0 ? std::numeric_limits<int>::min()
                                     : std::numeric_limits<int>::max();
            default:
                return 25 + Below(500);
        }
    }

    // A click inside the cells: now and then on any cell, stone or not, else on a free cell
    // that best extends a black line, so that games build the shapes the computer answers.
    QPoint Aimed() {
        const gomoku::Board& board = form_->State().Board;
        // Twice the black run a stone here would join, and one more for each open end of it.
        auto score = [&board](int x, int y) {
            int best = 0;
            for (std::uint8_t dir = gomoku::DirRight; dir <= gomoku::DirDownLeft; ++dir) {
                const gomoku::Step s = gomoku::DirectionStep(dir);
                // Counts the stone to be placed, so a cell without black neighbours still scores
                // at least 2.
                int run = 1;
                int open = 0;
                for (const int sign : {-1, 1}) {
                    // Declared outside the loop because its value is needed afterwards: it stops
                    // at the first cell that is not black, or at 5 after four black ones.
                    int k = 1;
                    for (; k < 5; ++k) {
                        const int cx = x + sign * k * s.dX;
                        const int cy = y + sign * k * s.dY;
                        if (!gomoku::OnBoard(cx, cy) || board[cx][cy] != UserStone) {
                            break;
                        }
                        ++run;
                    }
                    // The cell just past the run on this side; it makes an open end if it is on
                    // the board and empty.
                    const int ex = x + sign * k * s.dX;
                    const int ey = y + sign * k * s.dY;
                    open += gomoku::OnBoard(ex, ey) && board[ex][ey] == Empty ? 1 : 0;
                }
                // A stone that joins two black ones with both ends free scores 2 * 3 + 2 = 8.
                // Without a five the most is 2 * 4 + 2 = 10, so 100 puts a winning cell before all
                // others.
                best = std::max(best, run >= 5 ? 100 : 2 * run + open);
            }
            return best;
        };
        QPoint cell(Below(BoardSize), Below(BoardSize));  // free or not
        // Three times in four the random cell gives way to the best free one. On a board without a
        // free cell the loop finds nothing and the random cell stays.
        if (Below(4) != 0) {
            int bestRun = 0;
            int ties = 0;
            for (int x = 0; x < BoardSize; ++x) {
                for (int y = 0; y < BoardSize; ++y) {
                    if (board[x][y] != Empty) {
                        continue;
                    }
                    // One of the cells of the longest run, each as likely.
                    const int run = score(x, y);
                    if (run > bestRun) {
                        bestRun = run;
                        ties = 0;
                    }
                    // Picks evenly among equals without storing them: the first is taken for
                    // certain, the second replaces it with chance 1/2, the third with 1/3, so each
                    // of three ends up with 1/3.
                    if (run == bestRun && Below(++ties) == 0) {
                        cell = {x, y};
                    }
                }
            }
        }
        // Any pixel of the cell, not just its middle, so the edges between cells are hit as well.
        return {gomoku::CellEdge(cell.x()) + Below(gomoku::CellPixels),
                gomoku::CellEdge(cell.y()) + Below(gomoku::CellPixels)};
    }

    Qt::MouseButton Button() {
        // Left, right and middle mostly; any of Qt's 27 buttons now and then.
        const int bit = Below(4) == 0 ? Below(27) : Below(3);
        // Qt's buttons are single bits: 0 gives the left one, 1 the right and 2 the middle.
        // ClickFault is not told the button, so a press with any of them must play the same move.
        return static_cast<Qt::MouseButton>(1u << bit);
    }

    // Each key is held one time in six, independently of the others, so combinations come up too;
    // they must make no difference to the click.
    Qt::KeyboardModifiers Modifiers() {
        Qt::KeyboardModifiers m;
        for (const Qt::KeyboardModifier k :
             {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier}) {
            if (Below(6) == 0) {
                m |= k;
            }
        }
        return m;
    }

    // Straight to the board, as the window system would deliver it, at any position.
    void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
              Qt::KeyboardModifiers modifiers) {
        QWidget* board = form_->BoardArea();
        const QPointF local(at);
        // The one position serves as local and as global. It may lie outside the widget, which
        // lets Coordinate() send pixels a real pointer could not reach.
        QMouseEvent event(type, local, local, button, held, modifiers);
        // Returns after the board has handled the event, message boxes included, so the caller may
        // check the state at once.
        QCoreApplication::sendEvent(board, &event);
    }

    void Click(QPoint at, bool twice) {
        const Qt::MouseButton b = Button();
        const Qt::KeyboardModifiers m = Modifiers();
        Send(QEvent::MouseButtonPress, at, b, b, m);
        Send(QEvent::MouseButtonRelease, at, b, Qt::NoButton, m);
        // A double click reaches a widget as press, release, double click, release. The second
        // press finds the state the first one left: its own stone, a locked board, or the same
        // range error again.
        if (twice) {
            Send(QEvent::MouseButtonDblClick, at, b, b, m);
            Send(QEvent::MouseButtonRelease, at, b, Qt::NoButton, m);
        }
    }

    // The boxes shown during the event, checked against the texts expected, in order.
    QString BoxFault(const QList<QString>& texts, QMessageBox::Icon icon) const {
        // Count, order, text and icon must all agree, so a box too many is a fault just like a
        // missing one.
        const auto& seen = boxes_->Seen();
        if (seen.size() != texts.size()) {
            return QStringLiteral("%1 message boxes instead of %2")
                .arg(seen.size())
                .arg(texts.size());
        }
        for (qsizetype i = 0; i < seen.size(); ++i) {
            if (seen[i].text != texts[i] || seen[i].icon != icon) {
                return QStringLiteral("the box '%1' instead of '%2'").arg(seen[i].text, texts[i]);
            }
        }
        return {};
    }

    QString ClickFault(const GameState& before, bool wasLocked, std::optional<gomoku::Point> cell,
                       int presses, int paints) const {
        const GameState& after = form_->State();
        // Looks at the state before the click. A paint counts as a fault too, since a locked board
        // should not even redraw.
        if (wasLocked) {
            if (!(after == before) || !boxes_->Seen().isEmpty() || paints != 0) {
                return QStringLiteral("a click on a locked board did something");
            }
            return {};
        }
        // No click ever changes a stone that stands.
        for (int x = 0; x < BoardSize; ++x) {
            for (int y = 0; y < BoardSize; ++y) {
                if (before.Board[x][y] != Empty && after.Board[x][y] != before.Board[x][y]) {
                    return QStringLiteral("a click changed the stone at (%1, %2)").arg(x).arg(y);
                }
            }
        }
        if (!cell) {
            if (!(after == before)) {
                return QStringLiteral("a click off the cells changed the game");
            }
            const QString text = QStringLiteral("Range check error.");
            // One box for each press that reached the board: one for a click, two for a double
            // click.
            return BoxFault(QList<QString>(presses, text), QMessageBox::Critical);
        }
        if (before.Board[cell->X][cell->Y] != Empty) {
            if (!(after == before) || !boxes_->Seen().isEmpty()) {
                return QStringLiteral("a click on a stone did something");
            }
            return {};
        }
        // One black stone more, even for a double click, whose second press lands on the stone
        // just placed.
        if (after.Board[cell->X][cell->Y] != UserStone ||
            after.Board.CountStones(UserStone) != before.Board.CountStones(UserStone) + 1) {
            return QStringLiteral("a click on a free cell did not place exactly its stone");
        }
        // White stones added by this click: none after a user's win, one after the computer's win
        // or in a game that goes on.
        const int answers =
            after.Board.CountStones(ComputerStone) - before.Board.CountStones(ComputerStone);
        const std::optional<gomoku::FoundFive> five = gomoku::FindFive(after.Board);
        // Asked before the full board, because a last stone that makes a five is a win and not a
        // draw. One box is expected even for a double click, as the second press meets the lock.
        if (five) {
            const bool user = five->Value == UserStone;
            if (after.GameOver != 1 || answers != (user ? 0 : 1)) {
                return QStringLiteral("a five did not end the game as it should");
            }
            return BoxFault({Text(user ? gomoku::UserWinsText : gomoku::ComputerWinsText)},
                            QMessageBox::Information);
        }
        if (after.Board.IsFull()) {
            return after.GameOver == 1
                       ? BoxFault({Text(gomoku::DrawText)}, QMessageBox::Information)
                       : QStringLiteral("a full board left the game open");
        }
        // The ordinary move: still open, one white stone in answer and no box.
        if (after.GameOver != 0 || answers != 1 || !boxes_->Seen().isEmpty()) {
            return QStringLiteral("the computer did not answer with exactly one stone");
        }
        return {};
    }

    QString CommandFault(Kind kind, const GameState& before) const {
        const GameState& after = form_->State();
        if (!boxes_->Seen().isEmpty()) {
            return QStringLiteral("a menu command showed a message box");
        }
        // A new game clears the board but leaves the last winner's record as it was; the two
        // commands that open a game are held to that below.
        const bool recordKept = after.WinX == before.WinX && after.WinY == before.WinY &&
                                after.WinDir == before.WinDir && after.Winner == before.Winner;
        const int black = after.Board.CountStones(UserStone);
        const int white = after.Board.CountStones(ComputerStone);
        switch (kind) {
            case Kind::UserFirst:
                return black + white == 0 && after.GameOver == 0 && recordKept
                           ? QString()
                           : QStringLiteral("用户先 did not open an empty game");
            case Kind::ComputerFirst: {
                bool central = false;
                // The opening stone comes from two draws added to 5, hence 5 to 14 on both axes.
                for (int x = 5; x <= 14; ++x) {
                    for (int y = 5; y <= 14; ++y) {
                        central = central || after.Board[x][y] == ComputerStone;
                    }
                }
                return black == 0 && white == 1 && central && after.GameOver == 0 && recordKept
                           ? QString()
                           : QStringLiteral("计算机先 did not open with one central white stone");
            }
            case Kind::AutoPlay: {
                const std::optional<gomoku::FoundFive> five = gomoku::FindFive(after.Board);
                // The five on the board and the record have to name the same winner. Black opens,
                // so it is one stone ahead when it wins and level when white does.
                const bool won = five && five->Value == after.Winner &&
                                 black - white == (after.Winner == UserStone ? 1 : 0) &&
                                 form_->ShanShuoTimer->isActive();
                const bool drawn = !five && after.Board.IsFull();
                return after.GameOver == 1 && after.BlinkHidden == 0 && (won || drawn)
                           ? QString()
                           : QStringLiteral("自动下棋 did not end in a five or a full board");
            }
            default:
                // Opening the page must leave the game alone; the sink catches the address, so the
                // test can count the calls.
                return after == before && sink_.urls.size() == 1 &&
                               sink_.urls.first() == QUrl(Text(gomoku::ui::HomePage))
                           ? QString()
                           : QStringLiteral("the home page command did not open the address only");
        }
    }

    // A repaint shows the board: one cell's stone colour at its centre.
    QString PictureFault() {
        const int x = Below(BoardSize);
        const int y = Below(BoardSize);
        // grab() renders the widget afresh, in device pixels, so the logical centre is scaled by
        // the ratio: cell 3 has its centre at 37.5 + 75 = 112.5, which is pixel 225 at a ratio of
        // 2.
        const QImage picture = form_->BoardArea()->grab().toImage();
        const qreal ratio = picture.devicePixelRatio();
        const QColor at = picture.pixelColor(static_cast<int>((37.5 + 25 * x) * ratio),
                                             static_cast<int>((37.5 + 25 * y) * ratio));
        return at == Colour(form_->State().Board[x][y])
                   ? QString()
                   : QStringLiteral("the picture of cell (%1, %2) is %3")
                         .arg(x)
                         .arg(y)
                         .arg(at.name());
    }

    // Plays one event of the storm and says what went wrong, if anything.
    QString Event(int index, QString& what) {
        // A copy, not a reference: the checks compare it with the state after the event.
        const GameState before = form_->State();
        const bool wasLocked = before.GameOver != 0;
        const bool wasBlinking = form_->ShanShuoTimer->isActive();
        // The records are emptied for each event, so that the boxes and addresses counted below
        // belong to this one.
        boxes_->Clear();
        sink_.urls.clear();
        BoardWatch watch(form_->BoardArea());
        const Kind kind = NextKind();
        QString fault;
        switch (kind) {
            case Kind::Press:
            case Kind::DoubleClick: {
                // Two clicks in three are aimed at the cells; the third may land anywhere, on the
                // margins or far off the window, which is where the range errors come from.
                const QPoint at = Below(3) != 0 ? Aimed() : QPoint(Coordinate(), Coordinate());
                what = QStringLiteral("%1 at (%2, %3)")
                           .arg(kind == Kind::Press ? u"press" : u"double click")
                           .arg(at.x())
                           .arg(at.y());
                Click(at, kind == Kind::DoubleClick);
                // The counts are read after Click has returned, when they cover both presses of a
                // double click.
                fault = ClickFault(before, wasLocked, CellAt(at.x(), at.y()), watch.presses,
                                   watch.paints);
                break;
            }
            case Kind::UserFirst:
            case Kind::ComputerFirst:
            case Kind::AutoPlay:
            case Kind::HomePage: {
                QAction* command = kind == Kind::UserFirst       ? form_->N3
                                   : kind == Kind::ComputerFirst ? form_->N4
                                   : kind == Kind::AutoPlay      ? form_->N5
                                                                 : form_->N2;
                what = command->text();
                command->trigger();
                fault = CommandFault(kind, before);
                break;
            }
            case Kind::Tick:
                // The timer's own call, made only while it runs, as a stopped timer never ticks.
                what = QStringLiteral("blink tick");
                // With the timer at rest the event does nothing, and just the invariants are
                // checked.
                if (wasBlinking) {
                    form_->ShanShuoTimerTimer();
                    const GameState& after = form_->State();
                    // One tick has to turn BlinkHidden and touch nothing beyond the five's cells.
                    if (after.BlinkHidden == before.BlinkHidden ||
                        !OnlyTheBlinkChanged(before, after)) {
                        fault = QStringLiteral("a tick did more or less than turn the blink");
                    }
                }
                break;
            case Kind::Events:
                what = QStringLiteral("pending events");
                // May run the real blink timer, so the blink may have turned or not; unlike for a
                // tick, no change is no fault here.
                QCoreApplication::processEvents();
                if (!OnlyTheBlinkChanged(before, form_->State())) {
                    fault = QStringLiteral("pending events changed more than the blink");
                }
                break;
            case Kind::Repaint:
                what = QStringLiteral("repaint");
                // Paints at once instead of waiting for the event loop. The state is compared
                // first, since a picture check means little if painting changed the game.
                form_->BoardArea()->repaint();
                fault = form_->State() == before ? PictureFault()
                                                 : QStringLiteral("a repaint changed the game");
                break;
        }
        // The event's own fault goes first, as it says more about the cause than a broken
        // invariant.
        if (fault.isEmpty()) {
            fault = InvariantFault(*form_);
        }
        if (!fault.isEmpty()) {
            // With the seed and the number of the event, the same storm can be run up to the
            // fault.
            fault =
                QStringLiteral("seed %1, event %2 (%3): %4").arg(seed_).arg(index).arg(what, fault);
        }
        return fault;
    }

  private slots:
    void initTestCase() { qtTestHandler = qInstallMessageHandler(QuietHandler); }

    void cleanupTestCase() { qInstallMessageHandler(qtTestHandler); }

    // The box closer is there before the window, so that a message box shown at any time finds
    // something to close it; a box left open would hold up the test. cleanup() goes the other way
    // round.
    void init() {
        boxes_ = std::make_unique<gomoku::uitest::BoxCloser>();
        form_ = gomoku::uitest::MakeShownForm(seed_);
        QVERIFY(form_);
    }

    void cleanup() {
        // The second test has already released the form; resetting an empty pointer again does
        // nothing.
        form_.reset();
        boxes_.reset();
    }

    void storm() {
        const int events = static_cast<int>(StormEvents());
        QVERIFY(events > 0);
        int ended = 0;
        QMap<QString, int> boxes;  // by text
        QString what;
        for (int i = 0; i < events; ++i) {
            // Read before the event, so that a game is counted once, when its board goes from open
            // to locked, and not on each click after that.
            const bool wasLocked = form_->State().GameOver != 0;
            const QString fault = Event(i, what);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
            ended += !wasLocked && form_->State().GameOver != 0 ? 1 : 0;
            // Has to be done in this round, because the next Event() clears the boxes seen.
            for (const auto& box : boxes_->Seen()) {
                ++boxes[box.text];
            }
        }
        // value() gives 0 for a text that was never shown.
        const int userWins = boxes.value(Text(gomoku::UserWinsText));
        const int computerWins = boxes.value(Text(gomoku::ComputerWinsText));
        const int rangeErrors = boxes.value(QStringLiteral("Range check error."));
        qInfo(
            "seed %llu, %d events: %d games ended (%d won by the user, %d by the computer, %d "
            "drawn, the "
            "rest automatic), %d range errors reported",
            static_cast<unsigned long long>(seed_), events, ended, userWins, computerWins,
            boxes.value(Text(gomoku::DrawText)), rangeErrors);
        // A storm that never reached the states it is about would prove little.
        QVERIFY(computerWins > 0);
        QVERIFY(rangeErrors > 0);
    }

    // Opened, played and closed: nothing left behind, and no picture of a redraw kept.
    void cleanStartAndShutdown() {
        for (int x = 0; x < 6; ++x) {
            Click(QPoint(gomoku::CellCentre(x), gomoku::CellCentre(0)), false);
        }
        form_->N4->trigger();
        form_->N5->trigger();
        // Four ticks hide and show the five twice. After a draw the timer is not running and the
        // loop ends at once.
        for (int i = 0; i < 4 && form_->ShanShuoTimer->isActive(); ++i) {
            form_->ShanShuoTimerTimer();
        }
        Click(QPoint(0, 0), false);  // locked: ignored
        form_->N3->trigger();
        // The same pixel as two lines above, now on an open board: the lock no longer hides the
        // range error. Nothing clears the boxes in this test, so the newest is the last one.
        Click(QPoint(0, 0), false);  // the range error's box
        QCOMPARE(boxes_->Seen().last().icon, QMessageBox::Critical);

        // Warms up before measuring, so that memory the first pictures keep for good is not
        // counted as growth.
        for (int i = 0; i < 20; ++i) {
            form_->DrawBoard();  // the caches of the first pictures
        }
        const std::size_t heap = HeapInUse();
        constexpr int kRedraws = 300;
        for (int i = 0; i < kRedraws; ++i) {
            form_->DrawBoard();
        }
        // A kept picture per redraw would be over a megabyte each.
        const std::size_t grown = HeapInUse() - std::min(heap, HeapInUse());
        // The limit is one picture of 550 by 550 pixels at 4 bytes, 1,210,000 bytes; a picture
        // kept at each of the 300 redraws would go far beyond it.
        QVERIFY2(
            grown < std::size_t{550} * 550 * 4,
            qPrintable(QStringLiteral("%1 bytes more after %2 redraws").arg(grown).arg(kRedraws)));

        QVERIFY(form_->close());
        form_.reset();
        // The global pointer must not go on naming a form that is gone.
        QCOMPARE(MainForm, nullptr);
        // Objects handed to deleteLater() go when their event is delivered. No event loop runs
        // here, so they are flushed by hand before the windows are counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY2(
            QApplication::topLevelWidgets().isEmpty(),
            qPrintable(
                QStringLiteral("%1 windows left").arg(QApplication::topLevelWidgets().size())));
    }
};

int main(int argc, char** argv) {
    // Qt Test's watchdog ends any test function after 300 s: a long storm gets time in
    // proportion, about ten times what one event takes under the sanitizers. Set by hand, the
    // variable wins.
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT")) {
        constexpr std::uint64_t kDefaultMs = 300'000;
        constexpr std::uint64_t kPerEventMs = 20;
        const std::uint64_t events = StormEvents();
        // 10,000 events ask for 200,000 ms and are raised to 300,000, while 100,000 events get
        // 2,000,000 ms. The upper bound keeps the value within an int.
        const std::uint64_t ms = std::clamp<std::uint64_t>(events * kPerEventMs, kDefaultMs,
                                                           std::numeric_limits<int>::max());
        // Has to be in the environment before the test run below starts.
        qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(ms));
    }
    return gomoku::uitest::RunUiTest<StormTest>(argc, argv);
}

#include "storm_test.moc"
