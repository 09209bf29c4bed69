// The board painted straight onto a device, part by part as paint events ask for it, against
// the whole picture of the same board: inside the area asked for every device pixel is the
// picture's, outside it nothing is touched. At ratio 1 and 2, onto the pixel formats of Qt's
// backing stores, at the board area's own origin and below a menu bar.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QTest>
#include <cstdint>
#include <random>
#include <vector>

#include "game/board.h"
#include "ui/board_picture.h"
#include "ui_test_support.h"

using gomoku::Board;
using gomoku::ui::BoardPicture;

class BoardPaintTest final : public QObject {
    Q_OBJECT

  private slots:
    void paintedAreaIsThePicture_data() {
        QTest::addColumn<int>("ratio");
        QTest::addColumn<int>("top");  // the board area's place in the device, logical pixels
        QTest::addColumn<QImage::Format>("format");
        for (const int ratio : {1, 2}) {
            for (const int top : {0, 27}) {
                for (const QImage::Format format :
                     {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
                    QTest::addRow("ratio %d, at %d, format %d", ratio, top, int(format))
                        << ratio << top << format;
                }
            }
        }
    }

    void paintedAreaIsThePicture() {
        QFETCH(int, ratio);
        QFETCH(int, top);
        QFETCH(QImage::Format, format);
        std::mt19937_64 random(20261225);
        const auto below = [&random](int n) {
            return static_cast<int>(random() % static_cast<std::uint64_t>(n));
        };
        const QRgb untouched = qRgb(255, 0, 255);
        BoardPicture painting;
        BoardPicture reference;
        for (int step = 0; step < 80; ++step) {
            Board board;
            const int density = below(4);  // none, few, half, nearly full
            for (int x = 0; x < gomoku::BoardSize; ++x) {
                for (int y = 0; y < gomoku::BoardSize; ++y) {
                    if (below(4) < density) {
                        board[x][y] = std::uint8_t(1 + below(2));
                    }
                }
            }
            // The whole area first, then a few rectangles anywhere, cutting through stones
            // and lines and reaching past the edges, as exposures and cells' areas do.
            QRegion area(0, 0, BoardPicture::Size, BoardPicture::Size);
            if (step > 0) {
                area = QRegion();
                for (int n = 1 + below(4); n > 0; --n) {
                    area += QRect(below(580) - 15, below(580) - 15, 1 + below(120), 1 + below(120));
                }
            }
            QImage device(BoardPicture::Size * ratio, (top + BoardPicture::Size) * ratio, format);
            device.setDevicePixelRatio(ratio);
            device.fill(untouched);
            {
                QPainter painter(&device);
                painter.translate(0, top);
                // What Qt's paint event clips a widget's painter to.
                painter.setClipRegion(area);
                painting.Paint(painter, board, area, ratio);
            }
            const QImage expected = reference.Render(board, ratio).convertToFormat(format);
            std::vector<bool> inside(BoardPicture::Size * BoardPicture::Size, false);
            for (const QRect& r : area& QRegion(0, 0, BoardPicture::Size, BoardPicture::Size)) {
                for (int y = r.top(); y <= r.bottom(); ++y) {
                    for (int x = r.left(); x <= r.right(); ++x) {
                        inside[y * BoardPicture::Size + x] = true;
                    }
                }
            }
            for (int y = 0; y < device.height(); ++y) {
                const auto* shown = reinterpret_cast<const QRgb*>(device.constScanLine(y));
                const int row = y / ratio - top;
                const auto* picture =
                    row < 0
                        ? nullptr
                        : reinterpret_cast<const QRgb*>(expected.constScanLine(y - top * ratio));
                for (int x = 0; x < device.width(); ++x) {
                    const bool in = row >= 0 && inside[row * BoardPicture::Size + x / ratio];
                    const QRgb want = in ? picture[x] : untouched;
                    if (shown[x] != want) {
                        QFAIL(qPrintable(
                            QStringLiteral("step %1: device pixel (%2, %3) is %4, not %5")
                                .arg(step)
                                .arg(x)
                                .arg(y)
                                .arg(QColor(shown[x]).name(), QColor(want).name())));
                    }
                }
            }
        }
    }
};

int main(int argc, char** argv) {
    return gomoku::uitest::RunUiTest<BoardPaintTest>(argc, argv);
}

#include "board_paint_test.moc"
