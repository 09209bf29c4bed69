// The board picture, sampled from the grabbed client area at the screen's device pixel ratio
// (ctest runs this once at ratio 1 and once at ratio 2).
#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QTest>
#include <memory>

#include "game/board.h"
#include "ui/board_picture.h"
#include "ui/board_widget.h"
#include "ui/main_form.h"
#include "ui_test_support.h"

using gomoku::ui::BoardPicture;

namespace {

// One stone to place: the cell it goes in and the value stored there, so a test case can be
// written as a plain list.
struct Stone {
    int x;
    int y;
    std::uint8_t value;
};

// Cells are 25 logical pixels wide and the first starts at 25, so its middle is 37.5; cell 19
// gives 37.5 + 25 * 19 = 512.5.
QPointF Centre(int x, int y) {
    return {37.5 + 25 * x, 37.5 + 25 * y};
}

// The colour of the device pixel under a logical point.
QColor Sample(const QImage& picture, QPointF logical) {
    // pixelColor counts device pixels, so the logical point is scaled first and then cut to a
    // whole pixel: 37.5 becomes 37 at ratio 1 and 75 at ratio 2.
    const qreal ratio = picture.devicePixelRatio();
    return picture.pixelColor(static_cast<int>(logical.x() * ratio),
                              static_cast<int>(logical.y() * ratio));
}

}  // namespace

// Lets the data table of samples() carry a stone list as a column; it has to stand at global
// scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<Stone>)

class BoardPictureTest final : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<TMainForm> form_;

    // Clears the board before placing the stones, so the result depends on the given list alone
    // and not on an earlier call on the same form. An empty list gives the bare grid.
    QImage Picture(const QList<Stone>& stones) {
        form_->State().Board.Clear();
        for (const Stone& s : stones) {
            form_->State().Board[s.x][s.y] = s.value;
        }
        form_->DrawBoard();
        return form_->BoardArea()->grab().toImage();
    }

  private slots:
    // Runs before each data row too, so every sample starts on a new form. If the form cannot be
    // made, the failed check here keeps the test body from using a null pointer.
    void init() {
        form_ = gomoku::uitest::MakeShownForm(5);
        QVERIFY(form_);
    }
    void cleanup() { form_.reset(); }

    void pictureSize() {
        const qreal ratio = form_->BoardArea()->devicePixelRatioF();
        const QImage picture = Picture({});
        QCOMPARE(picture.devicePixelRatio(), ratio);
        QCOMPARE(picture.size(), QSize(qRound(550 * ratio), qRound(550 * ratio)));
    }

    // Qt calls this before init(), when there is no form yet, so the rows use only constants and
    // plain points.
    void samples_data() {
        QTest::addColumn<QList<Stone>>("stones");
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<QColor>("colour");
        const QColor board = BoardPicture::BoardColour;
        const QColor black = BoardPicture::BlackColour;
        const QColor white = BoardPicture::WhiteColour;
        const QList<Stone> none;

        QTest::newRow("top margin") << none << QPointF(300, 10) << board;
        QTest::newRow("left margin") << none << QPointF(10, 300) << board;
        QTest::newRow("bottom right margin") << none << QPointF(540, 540) << board;
        QTest::newRow("empty cell (0,0)") << none << Centre(0, 0) << board;
        QTest::newRow("empty cell (19,19)") << none << Centre(19, 19) << board;
        // The two outermost lines at either side and one in the middle: 25, 50, 275, 500 and 525.
        // The other coordinate, 37 or 512, lies between two crossing lines, so only the line under
        // test can make the pixel black.
        for (const int k : {1, 2, 11, 20, 21}) {
            const qreal at = 25 * k;
            QTest::addRow("vertical line x=%d", int(at)) << none << QPointF(at, 37) << black;
            QTest::addRow("horizontal line y=%d", int(at)) << none << QPointF(37, at) << black;
            QTest::addRow("vertical line x=%d in the last row", int(at))
                << none << QPointF(at, 512) << black;
        }
        // 300 is itself a grid coordinate (25 * 12), so a line running on past 525 would turn
        // these two points black.
        QTest::newRow("no line beyond the grid") << none << QPointF(537, 300) << board;
        QTest::newRow("lines stop at 525") << none << QPointF(300, 535) << board;

        // The rim points lie 10 from the centre at 37.5, while (27, 27) is about 14.8 away on the
        // diagonal, so a round stone covers the first and misses the second.
        const QList<Stone> black00{{0, 0, gomoku::UserStone}};
        QTest::newRow("black (0,0) centre") << black00 << Centre(0, 0) << black;
        QTest::newRow("black (0,0) left rim") << black00 << QPointF(27.5, 37.5) << black;
        QTest::newRow("black (0,0) right rim") << black00 << QPointF(47.5, 37.5) << black;
        QTest::newRow("black (0,0) top rim") << black00 << QPointF(37.5, 27.5) << black;
        QTest::newRow("black (0,0) leaves the corner") << black00 << QPointF(27, 27) << board;
        QTest::newRow("black (0,0) leaves (1,0)") << black00 << Centre(1, 0) << board;

        const QList<Stone> white1919{{19, 19, gomoku::ComputerStone}};
        QTest::newRow("white (19,19) centre") << white1919 << QPointF(512.5, 512.5) << white;
        QTest::newRow("white (19,19) bottom rim") << white1919 << QPointF(512.5, 522.5) << white;
        QTest::newRow("white (19,19) leaves the corner")
            << white1919 << QPointF(522.5, 522.5) << board;

        // Guards against swapped axes: x = 3 puts the centre at 37.5 + 75 = 112.5 across, and a
        // transposed picture would show the stone at (37.5, 112.5) instead.
        const QList<Stone> black30{{3, 0, gomoku::UserStone}};
        QTest::newRow("(3,0) is right of (0,0)") << black30 << QPointF(112.5, 37.5) << black;
        QTest::newRow("(3,0) is not below it") << black30 << QPointF(37.5, 112.5) << board;
    }

    void samples() {
        QFETCH(QList<Stone>, stones);
        QFETCH(QPointF, at);
        QFETCH(QColor, colour);
        QCOMPARE(Sample(Picture(stones), at), colour);
    }

    void stoneSetBackLeavesNoTrace() {
        const QImage empty = Picture({});
        // Without this check the comparisons below would also pass if stones were never drawn.
        QVERIFY(Picture({{7, 4, gomoku::UserStone}, {8, 4, gomoku::ComputerStone}}) != empty);
        QCOMPARE(Picture({{8, 4, gomoku::ComputerStone}}),
                 Picture({{7, 4, gomoku::Empty}, {8, 4, gomoku::ComputerStone}}));
        QCOMPARE(Picture({{7, 4, gomoku::Empty}}), empty);
    }

    void fullBoardStonesDoNotTouch() {
        QList<Stone> stones;
        for (int x = 0; x < gomoku::BoardSize; ++x) {
            for (int y = 0; y < gomoku::BoardSize; ++y) {
                // Colours alternate like a chessboard, so cells sharing a side always hold
                // different colours and a stone spilling over a neighbour's centre would show.
                stones.append({x, y, std::uint8_t((x + y) % 2 == 0 ? 1 : 2)});
            }
        }
        const QImage picture = Picture(stones);
        for (const Stone& s : stones) {
            const QColor expected =
                s.value == 1 ? BoardPicture::BlackColour : BoardPicture::WhiteColour;
            QCOMPARE(Sample(picture, Centre(s.x, s.y)), expected);
            // The corner of every square stays board colour.
            QCOMPARE(Sample(picture, QPointF(27 + 25 * s.x, 27 + 25 * s.y)),
                     BoardPicture::BoardColour);
        }
    }

    void repaintShowsTheSamePicture() {
        Picture({{5, 6, gomoku::UserStone}, {6, 6, gomoku::ComputerStone}});
        // A copy taken before the second redraw, to show that drawing leaves the game state as it
        // was.
        const gomoku::GameState before = form_->State();
        const QImage first = form_->BoardArea()->grab().toImage();
        form_->DrawBoard();
        QCOMPARE(form_->BoardArea()->grab().toImage(), first);
        QVERIFY(form_->State() == before);
    }

    // A stone's rim is drawn at device resolution, not scaled up from a 550 x 550 picture.
    void sharpAtTheScreensRatio() {
        const qreal ratio = form_->BoardArea()->devicePixelRatioF();
        if (ratio < 2) {
            QSKIP("the screen's device pixel ratio is 1");
        }
        const QImage picture = Picture({{0, 0, gomoku::UserStone}});
        QCOMPARE(picture.size(), QSize(1100, 1100));
        QCOMPARE(picture.pixelColor(75, 75), BoardPicture::BlackColour);
        QCOMPARE(picture.pixelColor(50, 75), BoardPicture::BlackColour);  // line x = 25
        // Logical (27, 27), the corner of the cell that the round stone leaves free.
        QCOMPARE(picture.pixelColor(54, 54), BoardPicture::BoardColour);
        // Doubling the pixels of a small picture would make each even column equal the odd one
        // after it, giving a count of 0. Only a rim drawn at device resolution splits such pairs;
        // the loop looks at the 1250 pairs of cell (0, 0).
        int finePairs = 0;
        for (int y = 50; y < 100; ++y) {
            for (int x = 50; x < 100; x += 2) {
                finePairs += picture.pixel(x, y) != picture.pixel(x + 1, y) ? 1 : 0;
            }
        }
        QVERIFY2(finePairs > 20, qPrintable(QString::number(finePairs)));
    }

    // Renders without a form or a screen, so ratio 2 is covered even when the tests run at ratio
    // 1.
    void renderAtRatioTwo() {
        gomoku::Board board;
        board[19][19] = gomoku::ComputerStone;
        BoardPicture painter;
        const QImage picture = painter.Render(board, 2.0);
        QCOMPARE(picture.size(), QSize(1100, 1100));
        QCOMPARE(picture.devicePixelRatio(), 2.0);
        QCOMPARE(Sample(picture, QPointF(512.5, 512.5)), BoardPicture::WhiteColour);
        QCOMPARE(Sample(picture, QPointF(525, 300)), BoardPicture::BlackColour);
        // The free corner of cell (19, 19): 27 + 25 * 19 = 502.
        QCOMPARE(Sample(picture, QPointF(502, 502)), BoardPicture::BoardColour);
        // Back at ratio 1 the same painter makes the small picture again.
        QCOMPARE(painter.Render(board, 1.0).size(), QSize(550, 550));
    }
};

int main(int argc, char** argv) {
    return gomoku::uitest::RunUiTest<BoardPictureTest>(argc, argv);
}

#include "board_picture_test.moc"
