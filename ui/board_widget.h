#pragma once

#include <QPoint>
#include <QRegion>
#include <QString>
#include <QWidget>
#include <optional>

#include "game/board.h"
#include "game/game_state.h"
#include "ui/board_picture.h"

class QFocusEvent;
class QLabel;
class QKeyEvent;
class QMouseEvent;
class QPaintEvent;
class QPainter;

namespace gomoku::ui {

// The window's client area: paints the board it is shown, and reports every button press.
// From the keyboard, a cursor cell walks the board and Enter or Space plays on it; L, R and C
// have a screen reader say where the stones are.
// It paints straight from the board, and a redraw repaints only the cells that changed since
// the board last pictured.
class BoardWidget final : public QWidget {
    Q_OBJECT

  public:
    // Where the cursor stands in a new game: the cell right and below the board's centre.
    static constexpr QPoint CentreCell{BoardSize / 2, BoardSize / 2};

    explicit BoardWidget(QWidget* parent);

    // The game to show from now on; it must outlive the widget or the next call.
    void SetGame(const GameState& game) { game_ = &game; }
    // The board as painted: a blinking five is away while it is hidden.
    const Board& ShownBoard() const { return game_->Board; }
    // What lies on a cell, a blinking five's stones included while the picture hides them: what
    // a screen reader reads.
    std::uint8_t StoneAt(QPoint cell) const;

    // The cursor cell as (column, row), and whether it is drawn: only once a key has used it.
    QPoint CursorCell() const { return cursor_; }
    bool CursorShown() const { return cursorShown_; }
    // Back to the centre, for a new game; drawn still if it was.
    void ResetCursor() { MoveCursor(CentreCell); }

    // Has a screen reader say this at once: the computer's answer, how a game ended. It pops
    // up as a notification, a child of the board that is never drawn, with the text as its
    // label: a screen reader's braille line and its list of past notifications take the label.
    void Tell(const QString& news);
    QWidget* NewsArea() const { return news_; }
    QString News() const;
    // While the board changes the news: its accessibility events are left to the board.
    bool NewsMuted() const { return newsMuted_; }
    // Sends at once what a screen reader has not heard yet, as before a box that takes the keys.
    void SendNews();
    // The game's last stone of a colour, for L; forgotten at a new game.
    void NoteStone(QPoint cell, std::uint8_t colour);
    void ForgetStones();
    // The board's accessible description: the state of the game, then the keys.
    void Describe(const QString& state);
    const QString& Described() const { return described_; }

    // Has the board on the screen when it returns: repaints, at once, every cell that the
    // screen may show otherwise.
    void ShowBoard();

  signals:
    // A button went down at (X, Y), in whole logical pixels of the board area.
    void Pressed(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    // A key played on the cursor cell, as (column, row).
    void CellPressed(QPoint cell);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    // The second press of a double click is a press of its own.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    // Adds the cells in which the board differs from the one last pictured to what the screen
    // does not show yet.
    void NoteChangedCells();

    void MoveCursor(QPoint cell);
    void ShowCursor(bool shown);
    void PaintCursor(QPainter& painter) const;
    // The answers of the review keys: L, R (the cursor's row) or C (its column).
    void Review(int key);
    QString LineReview(bool row) const;
    // Tells a screen reader which cell has the focus, and which cells have changed.
    void ReportFocus() const;
    void ReportChangedCells();
    // The cells' names and the news go to a screen reader once the event loop runs again: after
    // the move is on the screen, not while the click that made it waits.
    void QueueReport();

    static inline const GameState kNoGame{};
    const GameState* game_ = &kNoGame;
    BoardPicture painter_;
    // The board, and the device pixel ratio, of the picture that the paints since have shown
    // in part or in whole.
    Board pictured_;
    qreal picturedRatio_ = 0;
    // Where the screen may not show the picture of pictured_. Only the paints of ShowBoard clear
    // it: a paint event may also come from a grab, which shows nothing.
    QRegion unshown_{0, 0, BoardPicture::Size, BoardPicture::Size};
    bool showing_ = false;
    QPoint cursor_ = CentreCell;
    bool cursorShown_ = false;
    QWidget* news_ = nullptr;
    QLabel* newsText_ = nullptr;
    bool newsMuted_ = false;
    bool newsUntold_ = false;
    bool reportQueued_ = false;
    std::optional<QPoint> lastBlack_;
    std::optional<QPoint> lastWhite_;
    QString described_;
    Board reported_;  // the stones a screen reader was last told of
};

// The square of a cell, grid lines included, in logical pixels of the board area.
QRect CellSquare(QPoint cell);

}  // namespace gomoku::ui
