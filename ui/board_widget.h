#pragma once

#include <QWidget>

#include "game/board.h"
#include "ui/board_picture.h"

class QMouseEvent;
class QPaintEvent;

namespace gomoku::ui {

// The window's client area: paints the board it is shown, and reports every button press.
class BoardWidget final : public QWidget {
    Q_OBJECT

  public:
    explicit BoardWidget(QWidget* parent);

    // The board to paint from now on; it must outlive the widget or the next call.
    void SetBoard(const Board& board) { board_ = &board; }

  signals:
    // A button went down at (X, Y), in whole logical pixels of the board area.
    void Pressed(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    // The second press of a double click is a press of its own.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    static inline const Board kNoGame{};
    const Board* board_ = &kNoGame;
    BoardPicture picture_;
};

}  // namespace gomoku::ui
