#include "ui/board_picture.h"

#include <QPainter>
#include <QRectF>
#include <cmath>

namespace gomoku::ui {

namespace {

QImage MakeImage(int logicalSize, qreal ratio, QImage::Format format) {
    const int device = static_cast<int>(std::ceil(logicalSize * ratio));
    QImage image(device, device, format);
    image.setDevicePixelRatio(ratio);
    return image;
}

QImage MakeStone(const QColor& colour, qreal ratio) {
    QImage stone =
        MakeImage(BoardPicture::StoneDiameter, ratio, QImage::Format_ARGB32_Premultiplied);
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
        constexpr qreal length = (GridLines - 1) * Cell + LineWidth;
        for (int k = 1; k <= GridLines; ++k) {
            const qreal at = k * Cell - half;
            painter.fillRect(QRectF(at, first, LineWidth, length), BlackColour);
            painter.fillRect(QRectF(first, at, length, LineWidth), BlackColour);
        }
    }
    stones_ = {MakeStone(BlackColour, ratio_), MakeStone(WhiteColour, ratio_)};
}

QImage BoardPicture::Render(const Board& board, qreal devicePixelRatio) {
    Prepare(devicePixelRatio);
    QImage picture = grid_.copy();
    QPainter painter(&picture);
    // An empty cell is a disc in the board colour on the board colour: nothing to draw.
    constexpr qreal stoneOffset = Origin + (Cell - StoneDiameter) / 2.0;
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y) {
            const std::uint8_t value = board[x][y];
            if (value == UserStone || value == ComputerStone) {
                painter.drawImage(QPointF(stoneOffset + x * Cell, stoneOffset + y * Cell),
                                  stones_[value - 1]);
            }
        }
    }
    return picture;
}

}  // namespace gomoku::ui
