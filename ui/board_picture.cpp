#include "ui/board_picture.h"

#include <QPainter>
#include <QRectF>
#include <algorithm>
#include <cmath>
#include <utility>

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

// Grid line k of GridLines (from 1), across or down the board.
QRectF GridLine(int k, bool vertical) {
    constexpr qreal half = BoardPicture::LineWidth / 2.0;
    constexpr qreal first = BoardPicture::Origin - half;
    constexpr qreal length =
        (BoardPicture::GridLines - 1) * BoardPicture::Cell + BoardPicture::LineWidth;
    const qreal at = k * BoardPicture::Cell - half;
    return vertical ? QRectF(at, first, BoardPicture::LineWidth, length)
                    : QRectF(first, at, length, BoardPicture::LineWidth);
}

// The cells along one axis whose squares meet the logical span [from, to].
std::pair<int, int> CellsMeeting(int from, int to) {
    const auto index = [](int pixel) {
        return std::clamp((pixel - BoardPicture::Origin) / BoardPicture::Cell, 0, BoardSize - 1);
    };
    return {index(std::max(from, BoardPicture::Origin)), index(to)};
}

}  // namespace

void BoardPicture::PrepareStones(qreal devicePixelRatio) {
    if (devicePixelRatio != stonesRatio_) {
        stonesRatio_ = devicePixelRatio;
        stones_ = {MakeStone(BlackColour, devicePixelRatio),
                   MakeStone(WhiteColour, devicePixelRatio)};
    }
}

void BoardPicture::PrepareGrid(qreal devicePixelRatio) {
    if (devicePixelRatio == gridRatio_) {
        return;
    }
    gridRatio_ = devicePixelRatio;
    grid_ = MakeImage(Size, devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    grid_.fill(BoardColour);
    QPainter painter(&grid_);
    for (int k = 1; k <= GridLines; ++k) {
        painter.fillRect(GridLine(k, true), BlackColour);
        painter.fillRect(GridLine(k, false), BlackColour);
    }
}

void BoardPicture::DrawStone(QPainter& painter, int x, int y, std::uint8_t value) const {
    // An empty cell is a disc in the board colour on the board colour: nothing to draw.
    constexpr qreal stoneOffset = Origin + (Cell - StoneDiameter) / 2.0;
    if (value == UserStone || value == ComputerStone) {
        painter.drawImage(QPointF(stoneOffset + x * Cell, stoneOffset + y * Cell),
                          stones_[value - 1]);
    }
}

void BoardPicture::Paint(QPainter& painter, const Board& board, const QRegion& area,
                         qreal devicePixelRatio) {
    if (devicePixelRatio != static_cast<int>(devicePixelRatio)) {
        // Neighbouring squares share device pixels: the whole picture, made afresh, is the sure
        // way to its pixels (a paint event clips it to the area asked for).
        painter.drawImage(QPointF(0, 0), Render(board, devicePixelRatio));
        return;
    }
    // At a whole ratio every logical pixel is whole device pixels: the area's board colour,
    // grid lines and stones, each clipped to it, are the picture's pixels there.
    PrepareStones(devicePixelRatio);
    painter.save();
    for (const QRect& r : area) {
        const QRect part = r & QRect(0, 0, Size, Size);
        if (part.isEmpty()) {
            continue;
        }
        painter.setClipRect(part);
        painter.fillRect(part, BoardColour);
        for (int k = 1; k <= GridLines; ++k) {
            for (const bool vertical : {true, false}) {
                const QRectF line = GridLine(k, vertical) & QRectF(part);
                if (!line.isEmpty()) {
                    painter.fillRect(line, BlackColour);
                }
            }
        }
        const auto [left, right] = CellsMeeting(part.left(), part.right());
        const auto [top, bottom] = CellsMeeting(part.top(), part.bottom());
        for (int x = left; x <= right; ++x) {
            for (int y = top; y <= bottom; ++y) {
                DrawStone(painter, x, y, board[x][y]);
            }
        }
    }
    painter.restore();
}

QImage BoardPicture::Render(const Board& board, qreal devicePixelRatio) {
    PrepareGrid(devicePixelRatio);
    PrepareStones(devicePixelRatio);
    QImage picture = grid_.copy();
    QPainter painter(&picture);
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y) {
            DrawStone(painter, x, y, board[x][y]);
        }
    }
    return picture;
}

QRegion BoardPicture::ChangedArea(const Board& was, const Board& now) {
    QRegion changed;
    for (int x = 0; x < BoardSize; ++x) {
        if (was.Columns()[x] == now.Columns()[x]) {
            continue;
        }
        for (int y = 0; y < BoardSize; ++y) {
            if (was[x][y] != now[x][y]) {
                changed += CellArea(x, y);
            }
        }
    }
    return changed;
}

QRect BoardPicture::CellSquare(int x, int y) {
    return {CellEdge(x), CellEdge(y), Cell, Cell};
}

QRect BoardPicture::CellArea(int x, int y) {
    return CellSquare(x, y).adjusted(-1, -1, 1, 1);
}

QRegion BoardPicture::Update(QImage& picture, Board& pictured, const Board& board,
                             qreal devicePixelRatio) {
    if (picture.isNull() || picture.devicePixelRatio() != devicePixelRatio) {
        picture = Render(board, devicePixelRatio);
        pictured = board;
        return QRegion(0, 0, Size, Size);
    }
    const QRegion changed = ChangedArea(pictured, board);
    if (!changed.isEmpty()) {
        QPainter painter(&picture);
        Paint(painter, board, changed, devicePixelRatio);
    }
    pictured = board;
    return changed;
}

}  // namespace gomoku::ui
