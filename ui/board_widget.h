#pragma once

#include <QImage>
#include <QRegion>
#include <QWidget>

#include "game/board.h"
#include "ui/board_picture.h"

class QMouseEvent;
class QPaintEvent;

namespace gomoku::ui {

// The window's client area: paints the board it is shown, and reports every button press. It
// keeps the picture of the board it last painted, so that a redraw repaints only the cells that
// changed.
class BoardWidget final : public QWidget {
    Q_OBJECT

  public:
    explicit BoardWidget(QWidget* parent);

    // The board to paint from now on; it must outlive the widget or the next call.
    void SetBoard(const Board& board) { board_ = &board; }

    // Has the board on the screen when it returns: repaints, at once, every cell that the
    // screen may show otherwise.
    void ShowBoard();

  signals:
    // A button went down at (X, Y), in whole logical pixels of the board area.
    void Pressed(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    // The second press of a double click is a press of its own.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    // Brings the picture up to the board; what it changed is not on the screen yet.
    void UpdatePicture();

    static inline const Board kNoGame{};
    const Board* board_ = &kNoGame;
    BoardPicture painter_;
    QImage picture_;  // the picture of pictured_
    Board pictured_;
    // Where the screen may not show picture_. Only the paints of ShowBoard clear it: a paint
    // event may also come from a grab, which shows nothing.
    QRegion unshown_{0, 0, BoardPicture::Size, BoardPicture::Size};
    bool showing_ = false;
};

}  // namespace gomoku::ui
