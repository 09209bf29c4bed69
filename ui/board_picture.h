#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <array>

#include "game/board.h"
#include "game/cell_pixels.h"

class QPainter;

namespace gomoku::ui {

// Paints a board as the 550 x 550 picture of the window's client area. Geometry is in logical
// pixels; the picture is made at the screen's device pixel ratio so that it stays sharp.
class BoardPicture {
  public:
    static constexpr int Size = 550;
    static constexpr int Origin = BoardOrigin;  // the first grid line
    static constexpr int Cell = CellPixels;
    static constexpr int GridLines = 21;
    static constexpr int LineWidth = 2;
    static constexpr int StoneDiameter = 23;
    static inline const QColor BoardColour{200, 200, 0};
    static inline const QColor BlackColour{0, 0, 0};
    static inline const QColor WhiteColour{255, 255, 255};

    // A fresh picture of the board; the one before it is not touched.
    QImage Render(const Board& board, qreal devicePixelRatio);

    // Brings a picture of `pictured` up to `board`, with exactly the pixels that a fresh Render
    // of `board` at this ratio gives, and sets `pictured` to `board`. Only the cells that differ
    // are drawn again. Returns the logical area whose pixels may have changed: the whole picture
    // when there was none yet, or it was made at another ratio.
    QRegion Update(QImage& picture, Board& pictured, const Board& board, qreal devicePixelRatio);

    // The square of cell (x, y), grid lines included, in logical pixels of the board area.
    static QRect CellSquare(int x, int y);
    // The logical area that a change of cell (x, y) touches: its square, one pixel wider on
    // every side, so that a device pixel that a fractional ratio shares with a neighbour is
    // included.
    static QRect CellArea(int x, int y);

  private:
    void Prepare(qreal devicePixelRatio);
    void DrawStone(QPainter& painter, int x, int y, std::uint8_t value) const;

    // The empty grid and the two stones, made once per device pixel ratio and copied into
    // every picture: a picture is then one copy and a blit per stone.
    qreal ratio_ = 0;
    QImage grid_;
    std::array<QImage, 2> stones_;
};

}  // namespace gomoku::ui
