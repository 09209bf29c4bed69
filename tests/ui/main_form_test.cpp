// The window on the offscreen platform: clicks, menu commands, boxes, blink and home page.
// Mouse events go through the window system layer, so modality applies as on a desktop.
#define QTEST_QPA_MOUSE_HANDLING

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <memory>
#include <optional>

#include "game/board.h"
#include "game/cell_pixels.h"
#include "game/five_in_row.h"
#include "game/texts.h"
#include "ui/board_picture.h"
#include "ui/board_widget.h"
#include "ui/build_settings.h"
#include "ui/main_form.h"
#include "ui/skin_data.h"
#include "ui/ui_texts.h"
#include "ui_test_support.h"

using gomoku::Board;
using gomoku::GameState;
using gomoku::ui::Text;
using gomoku::uitest::BoxCloser;
using gomoku::uitest::SeenBox;
using gomoku::uitest::UrlSink;

namespace {

// The cell's middle as a whole-pixel point in the board area's own coordinates, column first, to
// match Board[x][y]. PixelAt takes fractional points instead, because it scales them to device
// pixels.
QPoint CellCentre(int x, int y) {
    return {gomoku::CellCentre(x), gomoku::CellCentre(y)};
}

// Counts the paint events that reach one widget.
class PaintCounter final : public QObject {
  public:
    // Counting starts here, so a test creates its counter after the form is shown and just before
    // the action it measures. The widget does not own the filter; Qt drops it when the counter
    // goes out of scope.
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

  protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++count;
        }
        // False lets the event go on to the widget, which still paints. True would swallow the
        // paint and leave the board undrawn.
        return false;
    }
};

// Walks column by column, so the result is ordered by x and then y. Comparing the whole list with
// one expected point proves both that the stone is there and that no other cell holds that value.
QList<gomoku::Point> CellsHolding(const Board& board, std::uint8_t value) {
    QList<gomoku::Point> cells;
    for (int x = 0; x < gomoku::BoardSize; ++x) {
        for (int y = 0; y < gomoku::BoardSize; ++y) {
            if (board[x][y] == value) {
                cells.append({x, y});
            }
        }
    }
    return cells;
}

// The colour the board shows at a logical point. grab() makes the widget paint itself afresh, so
// the result follows the current state without waiting for a repaint; it also sends a paint event,
// which a PaintCounter on the board would count.
QColor PixelAt(TMainForm& form, QPointF logical) {
    const QImage picture = form.BoardArea()->grab().toImage();
    const qreal ratio = picture.devicePixelRatio();
    // The grabbed image is in device pixels. Logical 137.5 is read at pixel 137 with a ratio of 1
    // and at 275 with a ratio of 2.
    return picture.pixelColor(static_cast<int>(logical.x() * ratio),
                              static_cast<int>(logical.y() * ratio));
}

}  // namespace

// Each test function, and each row of its data table, runs between its own init and cleanup, so it
// starts with a new form, an open game and an empty list of seen boxes. Tests may therefore write
// straight into the form's state without undoing it.
class MainFormTest final : public QObject {
    Q_OBJECT

  private:
    // The form under test. State() gives access to its live game, which the tests both read and
    // change.
    std::unique_ptr<TMainForm> form_;
    // Answers message boxes and keeps a record of them. Without it a modal box would hold up the
    // click that raised it, as that call does not return until the box is closed.
    std::unique_ptr<BoxCloser> boxes_;

    // Takes a point of the board area, not of the window, so the height of the menu bar never
    // enters into it.
    void Click(QPoint at, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(form_->BoardArea(), button, modifiers, at);
    }

    // Four black stones in row 5 and the click that completes the five.
    void WinAsUser() {
        // The stones go directly into the state, so no handler runs and the computer makes no
        // answers. After the win the board holds five black stones and no white one, which
        // userWinAnnouncesThenBlinks relies on.
        for (int x = 0; x < 4; ++x) {
            form_->State().Board[x][5] = gomoku::UserStone;
        }
        Click(CellCentre(4, 5));
    }

    // A failed QCOMPARE returns from this helper alone: the test is marked as failed, but its
    // caller carries on with the next line.
    static void VerifyBox(const SeenBox& box, std::string_view text, QMessageBox::Icon icon) {
        QCOMPARE(box.text, Text(text));
        QCOMPARE(box.icon, icon);
        QCOMPARE(box.title, Text(gomoku::ui::AppTitle));
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

  private slots:
    // The closer comes first, so that it is in place before the form exists. The fixed seed gives
    // each test the same start.
    void init() {
        boxes_ = std::make_unique<BoxCloser>();
        form_ = gomoku::uitest::MakeShownForm(20240611);
        QVERIFY(form_);
    }

    // The form goes before the closer, so a box raised while the form is being destroyed would
    // still be answered. Left to the destructors, the order would be the reverse, since boxes_ is
    // declared last.
    void cleanup() {
        form_.reset();
        boxes_.reset();
    }

    void windowDefinition() {
        // The global pointer must name the form that is alive now, not one from an earlier test.
        QCOMPARE(MainForm, form_.get());
        QCOMPARE(form_->windowTitle(), Text(gomoku::ui::AppTitle));
        QCOMPARE(QApplication::applicationDisplayName(), Text(gomoku::ui::AppTitle));
        const Qt::WindowFlags flags = form_->windowFlags();
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));

        // The client area is the 550 x 550 board right under the menu bar.
        const QWidget* board = form_->BoardArea();
        QCOMPARE(form_->centralWidget(), board);
        // Twenty cells of 25 pixels make 500, and a margin of 25 on each side makes 550. The cells
        // thus cover pixels 25 to 524, the limits that the click tests probe.
        QCOMPARE(board->size(), QSize(550, 550));
        QCOMPARE(board->geometry().topLeft(), QPoint(0, form_->MainMenu->height()));
        QCOMPARE(form_->size(), QSize(550, 550 + form_->MainMenu->height()));
        // Equal minimum and maximum sizes keep the user from resizing the window, so pixel
        // positions and cells stay in step.
        QCOMPARE(form_->minimumSize(), form_->maximumSize());
        QCOMPARE(form_->pos(), QPoint(329, 130));
        QCOMPARE(form_->palette().color(QPalette::Window), QColor(Qt::black));

        // The blink timer is set up from the start as a repeating one of 300 ms, but it stays
        // stopped until a five is on the board.
        QCOMPARE(form_->ShanShuoTimer->interval(), 300);
        QVERIFY(!form_->ShanShuoTimer->isActive());
        QVERIFY(!form_->ShanShuoTimer->isSingleShot());
        QVERIFY(form_->SkinData1->Active());
        QVERIFY(!gomoku::ui::SkinData::StyleSheet().isEmpty());
        QCOMPARE(qApp->styleSheet(), gomoku::ui::SkinData::StyleSheet());

        // The first game is open at once.
        QCOMPARE(form_->State().Board, Board{});
        QCOMPARE(form_->State().GameOver, 0);
    }

    void icon() {
        const QImage icon(QStringLiteral(":/icons/kestrova.xpm"));
        QCOMPARE(icon.size(), QSize(32, 32));
        // Gathers the distinct colours of the 1024 pixels; a set ignores repeats, so its size is
        // the number of colours in use.
        QSet<QRgb> colours;
        for (int y = 0; y < icon.height(); ++y) {
            for (int x = 0; x < icon.width(); ++x) {
                colours.insert(icon.pixel(x, y));
            }
        }
        QVERIFY2(colours.size() <= 16, qPrintable(QString::number(colours.size())));
        // The 32 x 32 picture must be in the icon itself, since pixmap() could otherwise hand back
        // one made from another size.
        QVERIFY(form_->windowIcon().availableSizes().contains(QSize(32, 32)));
        // The picture of the file, pixel for pixel.
        QCOMPARE(form_->windowIcon()
                     .pixmap(QSize(32, 32), 1.0)
                     .toImage()
                     .convertToFormat(QImage::Format_ARGB32),
                 icon.convertToFormat(QImage::Format_ARGB32));
    }

    void menu() {
        const QList<QAction*> bar = form_->MainMenu->actions();
        QCOMPARE(bar.size(), 2);
        // A bar inside the window has a height of its own, which windowDefinition adds to the 550
        // pixels of the board.
        QVERIFY(!form_->MainMenu->isNativeMenuBar());
        QCOMPARE(bar[0], form_->N1->menuAction());
        // N1 opens a menu, while N2 sits on the bar as a plain command that acts when it is
        // chosen.
        QCOMPARE(bar[1], form_->N2);
        QCOMPARE(form_->N1->title(), Text(gomoku::ui::InitMenuText));
        QCOMPARE(form_->N2->text(), Text(gomoku::ui::HomePageText));
        QCOMPARE(form_->N2->menu(), nullptr);

        const QList<QAction*> items = form_->N1->actions();
        QCOMPARE(items, (QList<QAction*>{form_->N3, form_->N4, form_->N5}));
        QCOMPARE(form_->N3->text(), Text(gomoku::ui::UserFirstText));
        QCOMPARE(form_->N4->text(), Text(gomoku::ui::ComputerFirstText));
        QCOMPARE(form_->N5->text(), Text(gomoku::ui::AutoPlayText));

        // The same in every state, a blinking five included.
        for (const bool won : {false, true}) {
            // The order of the loop matters: the open game is checked first, then the same form
            // after a win, with the timer running.
            if (won) {
                WinAsUser();
                QVERIFY(form_->ShanShuoTimer->isActive());
            }
            for (QAction* action : bar + items) {
                QVERIFY(action->isEnabled());
                QVERIFY(action->isVisible());
                QVERIFY(!action->isSeparator());
                QVERIFY(!action->isCheckable());
                QVERIFY(action->shortcut().isEmpty());
                QVERIFY(!action->text().contains(u'&'));
            }
        }
    }

    void clickPlaysCell_data() {
        QTest::addColumn<QPoint>("pixel");
        QTest::addColumn<QPoint>("cell");
        QTest::newRow("inside (0,0)") << QPoint(30, 30) << QPoint(0, 0);
        // Ten less the margin of 25 is -15, and -15 / 25 truncates towards zero, giving cell 0.
        // Rounding down would give -1 and turn this click into a range error.
        QTest::newRow("margin truncates to (0,0)") << QPoint(10, 10) << QPoint(0, 0);
        QTest::newRow("first pixel of (0,0)") << QPoint(25, 25) << QPoint(0, 0);
        // (524 - 25) / 25 is 19, the last index; one pixel further gives 20.
        QTest::newRow("last pixel of (19,19)") << QPoint(524, 524) << QPoint(19, 19);
        QTest::newRow("column 3, row 0") << QPoint(112, 37) << QPoint(3, 0);
    }

    void clickPlaysCell() {
        QFETCH(QPoint, pixel);
        QFETCH(QPoint, cell);
        PaintCounter paints(form_->BoardArea());
        Click(pixel);

        const Board& board = form_->State().Board;
        // Exactly one black stone, and on the expected cell; a count alone would miss a stone
        // placed with x and y swapped.
        QCOMPARE(CellsHolding(board, gomoku::UserStone),
                 (QList<gomoku::Point>{{cell.x(), cell.y()}}));
        QCOMPARE(CellsHolding(board, gomoku::ComputerStone).size(), 1);
        QVERIFY(boxes_->Seen().isEmpty());
        // On the screen before the click returns: before the move, after the user's stone and
        // after the computer's answer.
        QCOMPARE(paints.count, 3);
    }

    void clickOffTheCells_data() {
        QTest::addColumn<QPoint>("pixel");
        // (525 - 25) / 25 is 20, one past the last column, while 524 is still row 19. One bad
        // coordinate is enough for the error.
        QTest::newRow("right of (19,19)") << QPoint(525, 524);
        // (0 - 25) / 25 is exactly -1, so the outermost pixel is off the cells, although pixel 10
        // of the same margin counts as cell 0.
        QTest::newRow("left edge") << QPoint(0, 100);
        QTest::newRow("top edge") << QPoint(100, 0);
        QTest::newRow("right margin") << QPoint(530, 100);
        QTest::newRow("bottom margin") << QPoint(100, 530);
        QTest::newRow("far corner") << QPoint(549, 549);
    }

    void clickOffTheCells() {
        QFETCH(QPoint, pixel);
        // A normal move first, so the comparison below is made with stones on the board and would
        // show a lost or an added one.
        Click(CellCentre(8, 8));
        // A copy, not a reference: a reference would follow the live state, and the comparison
        // could not fail.
        const GameState before = form_->State();

        Click(pixel);
        QCOMPARE(boxes_->Seen().size(), 1);
        VerifyBox(boxes_->Seen().first(), "Range check error.", QMessageBox::Critical);
        QVERIFY(form_->State() == before);

        // Play goes on.
        Click(CellCentre(2, 2));
        QCOMPARE(form_->State().Board[2][2], gomoku::UserStone);
        // Still the one box from the bad click: the good move raised none.
        QCOMPARE(boxes_->Seen().size(), 1);
    }

    void anyButtonPlays_data() {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("left") << Qt::LeftButton << Qt::KeyboardModifiers();
        QTest::newRow("right") << Qt::RightButton << Qt::KeyboardModifiers();
        QTest::newRow("middle") << Qt::MiddleButton << Qt::KeyboardModifiers();
        QTest::newRow("back") << Qt::BackButton << Qt::KeyboardModifiers();
        QTest::newRow("left with shift and control")
            << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier);
    }

    void anyButtonPlays() {
        QFETCH(Qt::MouseButton, button);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        Click(CellCentre(6, 7), button, modifiers);
        QCOMPARE(form_->State().Board[6][7], gomoku::UserStone);
        // One answer shows that the press was taken as a single move, whichever button or modifier
        // went with it.
        QCOMPARE(form_->State().Board.CountStones(gomoku::ComputerStone), 1);
        QVERIFY(boxes_->Seen().isEmpty());
    }

    void secondPressOfDoubleClickCounts() {
        // Through the window system: the second press is a double click, on a taken cell now.
        PaintCounter paints(form_->BoardArea());
        QTest::mouseDClick(form_->BoardArea(), Qt::LeftButton, {}, CellCentre(4, 4));
        QCOMPARE(form_->State().Board[4][4], gomoku::UserStone);
        // The first press plays and paints three times, as in clickPlaysCell; the second finds the
        // cell taken and redraws once, as in clickOnTakenCellOnlyRedraws.
        QCOMPARE(paints.count, 3 + 1);

        // A double-click event on a free cell plays there.
        QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(CellCentre(12, 3)),
                        QPointF(form_->BoardArea()->mapToGlobal(CellCentre(12, 3))), Qt::LeftButton,
                        Qt::LeftButton, {}, QPointingDevice::primaryPointingDevice());
        // Sent straight to the widget with no press before it, so the stone can come from nothing
        // but the handling of the double click.
        QApplication::sendEvent(form_->BoardArea(), &dbl);
        QCOMPARE(form_->State().Board[12][3], gomoku::UserStone);
        // Two moves, two answers: the second press on the taken cell brought none.
        QCOMPARE(form_->State().Board.CountStones(gomoku::ComputerStone), 2);
    }

    void clickOnTakenCellOnlyRedraws() {
        Click(CellCentre(9, 9));
        const GameState before = form_->State();
        PaintCounter paints(form_->BoardArea());
        Click(CellCentre(9, 9));
        QVERIFY(form_->State() == before);
        // A refused move still repaints once, unlike a click on a finished game, which paints
        // nothing.
        QCOMPARE(paints.count, 1);
    }

    void computerFirst() {
        // Leaves a black and a white stone on the board, which the command has to clear before the
        // computer opens.
        Click(CellCentre(0, 0));
        form_->N4->trigger();
        const GameState& state = form_->State();
        const QList<gomoku::Point> white = CellsHolding(state.Board, gomoku::ComputerStone);
        QCOMPARE(white.size(), 1);
        // The opening stone may fall on any of the middle ten columns and rows, 5 to 14, so the
        // test checks the range and not one cell.
        QVERIFY(white[0].X >= 5 && white[0].X <= 14);
        QVERIFY(white[0].Y >= 5 && white[0].Y <= 14);
        QCOMPARE(state.Board.CountStones(gomoku::UserStone), 0);
        QCOMPARE(state.GameOver, 0);
        QVERIFY(!form_->ShanShuoTimer->isActive());
        // The middle of cell X is the margin of 25, plus half a cell of 12.5, plus 25 for each
        // cell before it: 162.5 for X = 5.
        QCOMPARE(PixelAt(*form_, QPointF(37.5 + 25 * white[0].X, 37.5 + 25 * white[0].Y)),
                 gomoku::ui::BoardPicture::WhiteColour);

        // The user moves next.
        Click(CellCentre(0, 0));
        QCOMPARE(form_->State().Board[0][0], gomoku::UserStone);
        QCOMPARE(form_->State().Board.CountStones(gomoku::ComputerStone), 2);
    }

    void userWinAnnouncesThenBlinks() {
        // The starting values differ from what the test expects, so if the callback never ran, the
        // checks would fail instead of passing on defaults.
        struct WhileOpen {
            int gameOver = -1;
            bool timerActive = true;
            QColor fifthStone;
            int stonesAfterClick = -1;
        } open;
        boxes_ = std::make_unique<BoxCloser>([&](QMessageBox&) {
            open.gameOver = form_->State().GameOver;
            open.timerActive = form_->ShanShuoTimer->isActive();
            // Cell (4,5) has its middle at (137.5, 162.5). Black there shows that the winning
            // stone is drawn before the announcement, not after it.
            open.fifthStone = PixelAt(*form_, QPointF(37.5 + 25 * 4, 37.5 + 25 * 5));
            // The window takes no clicks while the box is open.
            Click(CellCentre(15, 15));
            // Five is the count without a stone at (15,15): the modal box kept the click from the
            // board.
            open.stonesAfterClick = form_->State().Board.CountStones(gomoku::UserStone);
        });
        WinAsUser();

        QCOMPARE(boxes_->Seen().size(), 1);
        VerifyBox(boxes_->Seen().first(), gomoku::UserWinsText, QMessageBox::Information);
        // While the box is open the game is not yet marked as over and nothing blinks; both change
        // once the box is closed, as the checks further down show.
        QCOMPARE(open.gameOver, 0);
        QVERIFY(!open.timerActive);
        QCOMPARE(open.fifthStone, gomoku::ui::BoardPicture::BlackColour);
        QCOMPARE(open.stonesAfterClick, 5);

        const GameState& state = form_->State();
        QCOMPARE(state.GameOver, 1);
        QCOMPARE(state.Winner, gomoku::UserStone);
        // The win ends the turn, so the computer gives no answer to the fifth stone.
        QCOMPARE(state.Board.CountStones(gomoku::ComputerStone), 0);
        QVERIFY(form_->ShanShuoTimer->isActive());

        // Hidden, shown, hidden: on the board and in the picture.
        const QPointF fifth(37.5 + 25 * 4, 37.5 + 25 * 5);
        for (const bool hidden : {true, false, true}) {
            // Calls the handler directly, so the three steps do not depend on time. A tick that
            // hides the five empties its cells in the board itself, and the next puts the stones
            // back.
            form_->ShanShuoTimerTimer();
            QCOMPARE(state.BlinkHidden, hidden ? 1 : 0);
            for (int x = 0; x < 5; ++x) {
                QCOMPARE(state.Board[x][5], hidden ? gomoku::Empty : gomoku::UserStone);
            }
            QCOMPARE(PixelAt(*form_, fifth), hidden ? gomoku::ui::BoardPicture::BoardColour
                                                    : gomoku::ui::BoardPicture::BlackColour);
        }
        QCOMPARE(boxes_->Seen().size(), 1);

        // The timer itself drives the blink.
        QTRY_COMPARE_WITH_TIMEOUT(form_->State().BlinkHidden, std::uint8_t{0}, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(form_->State().BlinkHidden, std::uint8_t{1}, 5000);
        QCOMPARE(boxes_->Seen().size(), 1);
    }

    void computerWinAnnounces() {
        // White has (10,15) to (13,15), open at both ends. The user's stone in the far corner
        // blocks nothing, so the computer's answer completes the five; the test leaves open at
        // which end.
        for (int x = 10; x < 14; ++x) {
            form_->State().Board[x][15] = gomoku::ComputerStone;
        }
        Click(CellCentre(0, 0));
        QCOMPARE(boxes_->Seen().size(), 1);
        VerifyBox(boxes_->Seen().first(), gomoku::ComputerWinsText, QMessageBox::Information);
        QCOMPARE(form_->State().GameOver, 1);
        QCOMPARE(form_->State().Winner, gomoku::ComputerStone);
        QCOMPARE(form_->State().Board.CountStones(gomoku::ComputerStone), 5);
        QVERIFY(form_->ShanShuoTimer->isActive());
    }

    void lockedBoardIgnoresClicks_data() {
        QTest::addColumn<QPoint>("pixel");
        QTest::newRow("free cell") << CellCentre(15, 15);
        QTest::newRow("winning stone") << CellCentre(2, 5);
        // In an open game this pixel brings the range error, so here it shows that a finished game
        // drops the click before working out a cell.
        QTest::newRow("off the cells") << QPoint(0, 100);
    }

    void lockedBoardIgnoresClicks() {
        QFETCH(QPoint, pixel);
        WinAsUser();
        form_->ShanShuoTimer->stop();  // no tick may change the board under the test
        // Forgets the announcement of the win, so that a box seen below can only come from the
        // click.
        boxes_->Clear();
        const GameState before = form_->State();
        PaintCounter paints(form_->BoardArea());
        Click(pixel);
        QVERIFY(form_->State() == before);
        QVERIFY(boxes_->Seen().isEmpty());
        QCOMPARE(paints.count, 0);
    }

    void automaticGame_data() {
        QTest::addColumn<quint64>("seed");
        QTest::newRow("seed 1") << quint64{1};
        QTest::newRow("seed 7") << quint64{7};
        QTest::newRow("seed 20240611") << quint64{20240611};
    }

    void automaticGame() {
        QFETCH(quint64, seed);
        // Replaces the form that init made, as the seed is given when the form is created.
        form_ = gomoku::uitest::MakeShownForm(seed);
        QVERIFY(form_);
        PaintCounter paints(form_->BoardArea());
        // The whole game is played inside this call, so the checks below need no waiting.
        form_->N5->trigger();

        QVERIFY(boxes_->Seen().isEmpty());
        const GameState& state = form_->State();
        QCOMPARE(state.GameOver, 1);
        QCOMPARE(state.BlinkHidden, 0);
        QVERIFY(form_->ShanShuoTimer->isActive());
        const std::optional<gomoku::FoundFive> five = gomoku::FindFive(state.Board);
        // Must come before the value is used: an empty result ends the test here. It also means
        // that each seed in the table has to lead to a win and not to a draw.
        QVERIFY(five.has_value());
        QCOMPARE(five->Value, state.Winner);
        const int black = state.Board.CountStones(gomoku::UserStone);
        const int white = state.Board.CountStones(gomoku::ComputerStone);
        // Black moves first and the colours take turns, so a win by black leaves it one stone
        // ahead, say 30 to 29, while a win by white leaves both with the same number.
        QCOMPARE(black - white, state.Winner == gomoku::UserStone ? 1 : 0);
        // Every move was on the screen as it was made; black's winning move shows at the next
        // paint.
        QVERIFY2(paints.count >= black + white - 1, qPrintable(QString::number(paints.count)));

        form_->ShanShuoTimer->stop();
        const GameState before = form_->State();
        Click(CellCentre(0, 19));
        Click(CellCentre(19, 0));
        QVERIFY(form_->State() == before);
        QVERIFY(boxes_->Seen().isEmpty());

        form_->ShanShuoTimer->start();
        // The game ended with the five showing, so the first tick must hide it.
        QTRY_COMPARE_WITH_TIMEOUT(form_->State().BlinkHidden, std::uint8_t{1}, 5000);
    }

    void newGameDuringBlinkLeavesNoTrace_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("用户先") << QStringLiteral("N3");
        QTest::newRow("计算机先") << QStringLiteral("N4");
        QTest::newRow("自动下棋") << QStringLiteral("N5");
    }

    void newGameDuringBlinkLeavesNoTrace() {
        QFETCH(QString, command);
        WinAsUser();
        // Hides the five, so its stones are off the board when the new game starts. A later tick
        // must not bring them back.
        form_->ShanShuoTimerTimer();
        QCOMPARE(form_->State().BlinkHidden, 1);
        boxes_->Clear();

        // Looks the action up by its object name, so the strings in the table must match the names
        // that the form gives its actions.
        form_->findChild<QAction*>(command)->trigger();
        const GameState& state = form_->State();
        QCOMPARE(state.BlinkHidden, 0);
        QVERIFY(boxes_->Seen().isEmpty());
        if (command == u"N5") {
            // A new automatic game, blinking from its start.
            QCOMPARE(state.GameOver, 1);
            QVERIFY(form_->ShanShuoTimer->isActive());
            QCOMPARE(gomoku::FindFive(state.Board)->Value, state.Winner);
            // The checks below are for an open game, and the automatic one is already over.
            return;
        }
        QCOMPARE(state.GameOver, 0);
        QVERIFY(!form_->ShanShuoTimer->isActive());
        QCOMPARE(state.Board.CountStones(gomoku::UserStone), 0);
        QCOMPARE(state.Board.CountStones(gomoku::ComputerStone), command == u"N4" ? 1 : 0);
        // The old five lay in columns 0 to 4. The computer's opening stone falls in columns 5 to
        // 14, so after N4 too these cells must show the bare board.
        for (int x = 0; x < 5; ++x) {
            QCOMPARE(PixelAt(*form_, QPointF(37.5 + 25 * x, 37.5 + 25 * 5)),
                     gomoku::ui::BoardPicture::BoardColour);
        }
    }

    // What a screen reader says of the board area: its name, and whose move it is or how the
    // game ended, kept up to date by every handler.
    void boardDescription_data() {
        QTest::addColumn<QString>("play");
        QTest::addColumn<QString>("description");
        QTest::newRow("open") << QStringLiteral("") << Text(gomoku::ui::UserToMoveText);
        QTest::newRow("after a move") << QStringLiteral("move") << Text(gomoku::ui::UserToMoveText);
        QTest::newRow("user wins") << QStringLiteral("user wins") << Text(gomoku::UserWinsText);
        QTest::newRow("computer wins")
            << QStringLiteral("computer wins") << Text(gomoku::ComputerWinsText);
        QTest::newRow("draw") << QStringLiteral("draw") << Text(gomoku::DrawText);
        QTest::newRow("new game after a win")
            << QStringLiteral("user wins, N3") << Text(gomoku::ui::UserToMoveText);
        QTest::newRow("computer first after a win")
            << QStringLiteral("user wins, N4") << Text(gomoku::ui::UserToMoveText);
        // The text is left empty because the winner is known only after the game; the test fills
        // it in.
        QTest::newRow("automatic game") << QStringLiteral("N5") << QString();
    }

    void boardDescription() {
        QFETCH(QString, play);
        QFETCH(QString, description);
        QWidget* board = form_->BoardArea();
        QCOMPARE(board->accessibleName(), Text(gomoku::ui::BoardName));
        // The state of the game, then the keys.
        const QString keys = Text(gomoku::ui::BoardKeysText);
        QString whileOpen;
        boxes_ = std::make_unique<BoxCloser>(
            [&](QMessageBox&) { whileOpen = board->accessibleDescription(); });
        if (play == u"move") {
            Click(CellCentre(7, 7));
        } else if (play.startsWith(u"user wins")) {
            WinAsUser();
        } else if (play == u"computer wins") {
            for (int x = 10; x < 14; ++x) {
                form_->State().Board[x][15] = gomoku::ComputerStone;
            }
            Click(CellCentre(0, 0));
        } else if (play == u"draw") {
            // Pairs along the rows, turns along the columns: no five of either colour.
            for (int x = 0; x < gomoku::BoardSize; ++x) {
                for (int y = 0; y < gomoku::BoardSize; ++y) {
                    // The diagonals are covered too: from (0,0) the sums 0, 1, 3, 4, 6, 7 give
                    // black, white, white, black, black, white, so no run is longer than two.
                    form_->State().Board[x][y] =
                        (x / 2 + y) % 2 == 0 ? gomoku::UserStone : gomoku::ComputerStone;
                }
            }
            // The pattern has black at (0,0), so the user's click there restores it and fills the
            // last free cell.
            form_->State().Board[0][0] = gomoku::Empty;
            Click(CellCentre(0, 0));
            QCOMPARE(form_->State().GameOver, 1);
            // A draw ends the game with no five to blink.
            QVERIFY(!form_->ShanShuoTimer->isActive());
        } else if (play == u"N5") {
            form_->N5->trigger();
            description =
                Text(form_->State().Winner == gomoku::UserStone ? gomoku::ui::AutoBlackWinsText
                                                                : gomoku::ui::AutoWhiteWinsText);
        }
        if (play.endsWith(u"N3") || play.endsWith(u"N4")) {
            // Checked before the command, so the text after it is known to have changed from the
            // win to the new game.
            QCOMPARE(board->accessibleDescription(), Text(gomoku::UserWinsText) + keys);
            (play.endsWith(u"N3") ? form_->N3 : form_->N4)->trigger();
        }
        QCOMPARE(board->accessibleDescription(), description + keys);
        // While an announcement is open, the board already says what it says.
        if (!boxes_->Seen().isEmpty() && !play.contains(u',')) {
            QCOMPARE(whileOpen, boxes_->Seen().first().text + keys);
        }
        // A blink tick changes the picture, not what the board says.
        if (form_->ShanShuoTimer->isActive()) {
            form_->ShanShuoTimerTimer();
            QCOMPARE(board->accessibleDescription(), description + keys);
        }
    }

    void homePage_data() {
        QTest::addColumn<bool>("blinking");
        QTest::newRow("open game") << false;
        QTest::newRow("blinking five") << true;
    }

    void homePage() {
        QFETCH(bool, blinking);
        // In place before the command runs, so that its list holds what the command opens.
        UrlSink sink;
        if (blinking) {
            WinAsUser();
            // With the five hidden, the comparison below also covers a game whose stones are off
            // the board for the moment.
            form_->ShanShuoTimerTimer();
        } else {
            Click(CellCentre(3, 3));
        }
        boxes_->Clear();
        const GameState before = form_->State();
        // Kept because the two rows differ: the timer runs in one and not in the other, and the
        // command must leave either as it is.
        const bool timerWasActive = form_->ShanShuoTimer->isActive();

        form_->N2->trigger();

        // Comparing the whole list also rules out a second opening of the same address.
        QCOMPARE(sink.urls, QList<QUrl>{QUrl(Text(gomoku::ui::HomePage))});
        QVERIFY(form_->State() == before);
        QCOMPARE(form_->ShanShuoTimer->isActive(), timerWasActive);
        QVERIFY(boxes_->Seen().isEmpty());
    }

    void errorReportCatchesWhatLeavesAHandler() {
        // The application's last resort, for an exception that no handler caught itself.
        class Thrower final : public QObject {
          public:
            // Throws for the one event type that the test sends; others go to the base class, so
            // the object otherwise behaves as usual.
            bool event(QEvent* event) override {
                if (event->type() == QEvent::User) {
                    throw gomoku::RangeError();
                }
                return QObject::event(event);
            }
        } thrower;
        QEvent event(QEvent::User);
        // The exception must not reach this line. The application catches it while delivering the
        // event, reports it in a box, and returns false because the event was not handled.
        QVERIFY(!QApplication::sendEvent(&thrower, &event));
        QCOMPARE(boxes_->Seen().size(), 1);
        VerifyBox(boxes_->Seen().first(), "Range check error.", QMessageBox::Critical);
    }
};

int main(int argc, char** argv) {
    return gomoku::uitest::RunUiTest<MainFormTest>(argc, argv);
}

#include "main_form_test.moc"
