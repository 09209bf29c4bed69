/*
 * Draws the board into an image and keeps that image in step with the stones. Prepare caches the
 * empty grid and both stones for one pixel ratio; Render copies the grid and draws every stone on
 * it. Update compares the board with the one last pictured and, at a whole ratio, repairs just the
 * changed squares, through the same DrawStone so that the pixels match a fresh Render.
 */
#include "ui/board_picture.h"

#include <QPainter>
#include <QRectF>
#include <cmath>
#include <cstring>

namespace gomoku::ui {

namespace {

QImage MakeImage(int logicalSize, qreal ratio, QImage::Format format) {
    // Rounded up so that the last part pixel is kept: 21 units at ratio 1.5 need 31.5 pixels and
    // get 32.
    const int device = static_cast<int>(std::ceil(logicalSize * ratio));
    QImage image(device, device, format);
    image.setDevicePixelRatio(ratio);
    return image;
}

QImage MakeStone(const QColor& colour, qreal ratio) {
    QImage stone =
        MakeImage(BoardPicture::StoneDiameter, ratio, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the corners around the disc must let the grid show
    // through.
    stone.fill(Qt::transparent);
    QPainter painter(&stone);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(0, 0, BoardPicture::StoneDiameter, BoardPicture::StoneDiameter));
    return stone;
}

}  // namespace

void BoardPicture::Prepare(qreal devicePixelRatio) {
    if (devicePixelRatio == ratio_) {
        return;
    }
    ratio_ = devicePixelRatio;
    grid_ = MakeImage(Size, ratio_, QImage::Format_ARGB32_Premultiplied);
    grid_.fill(BoardColour);
    {
        QPainter painter(&grid_);
        constexpr qreal half = LineWidth / 2.0;
        constexpr qreal first = Origin - half;
        // From the first line's centre to the last's is GridLines - 1 cells; the added LineWidth
        // is half a line at either end.
        constexpr qreal length = (GridLines - 1) * Cell + LineWidth;
        for (int k = 1; k <= GridLines; ++k) {
            const qreal at = k * Cell - half;
            painter.fillRect(QRectF(at, first, LineWidth, length), BlackColour);
            painter.fillRect(QRectF(first, at, length, LineWidth), BlackColour);
        }
    }
    stones_ = {MakeStone(BlackColour, ratio_), MakeStone(WhiteColour, ratio_)};
}

void BoardPicture::DrawStone(QPainter& painter, int x, int y, std::uint8_t value) const {
    // An empty cell is a disc in the board colour on the board colour: nothing to draw.
    constexpr qreal stoneOffset = Origin + (Cell - StoneDiameter) / 2.0;
    if (value == UserStone || value == ComputerStone) {
        // The offset centres the disc in its cell, and value - 1 follows the order in which
        // Prepare stores the stones, black then white.
        painter.drawImage(QPointF(stoneOffset + x * Cell, stoneOffset + y * Cell),
                          stones_[value - 1]);
    }
}

QImage BoardPicture::Render(const Board& board, qreal devicePixelRatio) {
    Prepare(devicePixelRatio);
    QImage picture = grid_.copy();
    QPainter painter(&picture);
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y) {
            DrawStone(painter, x, y, board[x][y]);
        }
    }
    return picture;
}

QRect BoardPicture::CellSquare(int x, int y) {
    return {CellEdge(x), CellEdge(y), Cell, Cell};
}

// The margin takes in the device pixels that a square shares with its neighbours at a fractional
// ratio.
QRect BoardPicture::CellArea(int x, int y) {
    return CellSquare(x, y).adjusted(-1, -1, 1, 1);
}

// Expects `pictured` to be the board `picture` was last drawn from, or changes go unnoticed;
// returns the area to repaint in logical units.
QRegion BoardPicture::Update(QImage& picture, Board& pictured, const Board& board,
                             qreal devicePixelRatio) {
    if (picture.isNull() || picture.devicePixelRatio() != devicePixelRatio) {
        picture = Render(board, devicePixelRatio);
        pictured = board;
        return QRegion(0, 0, Size, Size);
    }
    const auto& was = pictured.Columns();
    const auto& now = board.Columns();
    const auto changedCells = [&](auto&& visit) {
        for (int x = 0; x < BoardSize; ++x) {
            if (was[x] == now[x]) {
                continue;
            }
            for (int y = 0; y < BoardSize; ++y) {
                if (was[x].Cells()[y] != now[x].Cells()[y]) {
                    visit(x, y);
                }
            }
        }
    };
    QRegion changed;
    changedCells([&](int x, int y) { changed += CellArea(x, y); });
    if (changed.isEmpty()) {
        return changed;
    }
    const int ratio = static_cast<int>(devicePixelRatio);
    // A ratio of 1.5 is cut to 1 and differs, while 2.0 stays 2 and goes on to the repair.
    if (ratio != devicePixelRatio) {
        // Neighbouring squares share device pixels at a fractional ratio: a fresh picture is
        // the sure way to the same pixels.
        picture = Render(board, devicePixelRatio);
        pictured = board;
        return changed;
    }
    // A changed square holds the grid and that cell's stone only: the grid's pixels copied
    // back, then the stone drawn as Render draws it, give the fresh picture's pixels.
    Prepare(devicePixelRatio);
    // bits() first detaches an image that shares its pixels, so other copies stay as they were.
    // One line length serves both images, as the picture began as a copy of a grid of this ratio.
    uchar* const to = picture.bits();
    const uchar* const from = grid_.constBits();
    const qsizetype line = picture.bytesPerLine();
    changedCells([&](int x, int y) {
        // Four bytes to a pixel: at ratio 2 an edge at 30 starts 240 bytes into the line.
        const qsizetype left = qsizetype{ratio} * CellEdge(x) * 4;
        const qsizetype top = qsizetype{ratio} * CellEdge(y);
        const std::size_t bytes = std::size_t(ratio) * Cell * 4;
        for (qsizetype row = top; row < top + ratio * Cell; ++row) {
            std::memcpy(to + row * line + left, from + row * line + left, bytes);
        }
    });
    QPainter painter(&picture);
    changedCells([&](int x, int y) { DrawStone(painter, x, y, now[x].Cells()[y]); });
    // Must follow the last changedCells pass: `was` refers into `pictured`, and once they are
    // equal no cell counts as changed.
    pictured = board;
    return changed;
}

}  // namespace gomoku::ui
