#include "ui/board_widget.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QTimer>
#include <QtMath>
#include <algorithm>
#include <optional>

#include "game/cell_pixels.h"

#include "ui/board_accessible.h"
#include "ui/message_box.h"
#include "ui/ui_texts.h"

namespace gomoku::ui {

QRect CellSquare(QPoint cell) {
    return BoardPicture::CellSquare(cell.x(), cell.y());
}

BoardWidget::BoardWidget(QWidget* parent) : QWidget(parent) {
    InstallAccessibility();
    setObjectName(QStringLiteral("Board"));
    setFixedSize(BoardPicture::Size, BoardPicture::Size);
    // The picture covers every pixel, so Qt need not clear the area first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setContextMenuPolicy(Qt::PreventContextMenu);
    // Tab and clicks reach it too; the window has nothing else to take the keys.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(Text(BoardName));
    news_ = new QWidget(this);
    news_->setObjectName(QStringLiteral("News"));
    news_->setGeometry(0, 0, 0, 0);
    newsText_ = new QLabel(news_);
    newsText_->setObjectName(QStringLiteral("NewsText"));
    news_->hide();
}

std::uint8_t BoardWidget::StoneAt(QPoint cell) const {
    const GameState& game = *game_;
    const std::uint8_t shown = game.Board[cell.x()][cell.y()];
    if (game.BlinkHidden == 0 || shown != Empty) {
        return shown;
    }
    const Step step = DirectionStep(game.WinDir);
    if (step.dX == 0 && step.dY == 0) {
        return shown;
    }
    for (int k = 0; k < 5; ++k) {
        if (QPoint(game.WinX + k * step.dX, game.WinY + k * step.dY) == cell) {
            return game.Winner;
        }
    }
    return shown;
}

void BoardWidget::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (MadeBeforeLastBoxClosed(event->timestamp())) {
        return;
    }
    // A fractional position (on a scaled screen) lies within the pixel it has passed.
    const QPointF at = event->position();
    const int x = qFloor(at.x());
    const int y = qFloor(at.y());
    // The keys go on from the cell last clicked; the mouse user does not see the cursor.
    ShowCursor(false);
    if (const std::optional<Point> cell = SquareHolding(x, y)) {
        MoveCursor({cell->X, cell->Y});
    }
    emit Pressed(event->button(), event->modifiers(), x, y);
}

void BoardWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

void BoardWidget::keyPressEvent(QKeyEvent* event) {
    const bool control = event->modifiers().testFlag(Qt::ControlModifier);
    constexpr int last = BoardSize - 1;
    QPoint to = cursor_;
    switch (event->key()) {
        case Qt::Key_Left:
            to.rx() = std::max(to.x() - 1, 0);
            break;
        case Qt::Key_Right:
            to.rx() = std::min(to.x() + 1, last);
            break;
        case Qt::Key_Up:
            to.ry() = std::max(to.y() - 1, 0);
            break;
        case Qt::Key_Down:
            to.ry() = std::min(to.y() + 1, last);
            break;
        case Qt::Key_Home:
            to = control ? QPoint(0, 0) : QPoint(0, to.y());
            break;
        case Qt::Key_End:
            to = control ? QPoint(last, last) : QPoint(last, to.y());
            break;
        case Qt::Key_PageUp:
            to.ry() = 0;
            break;
        case Qt::Key_PageDown:
            to.ry() = last;
            break;
        // Not keypad Enter: a screen reader's "where am I" key, which may reach the board when
        // the screen reader is slow to take it.
        case Qt::Key_Return:
        case Qt::Key_Space: {
            event->accept();
            // Drawn by the redraws of the move itself; on a locked board, which has none, by
            // this repaint of its cell.
            const bool wasShown = cursorShown_;
            cursorShown_ = true;
            emit CellPressed(cursor_);
            if (!wasShown) {
                update(CellSquare(cursor_));
            }
            return;
        }
        case Qt::Key_L:
        case Qt::Key_R:
        case Qt::Key_C:
            if ((event->modifiers() & ~Qt::ShiftModifier) != 0) {
                QWidget::keyPressEvent(event);
                return;
            }
            event->accept();
            Review(event->key());
            return;
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    event->accept();
    ShowCursor(true);
    MoveCursor(to);
}

// The picture does not show the focus, so a change of it repaints nothing (QWidget's own
// handlers would repaint the whole board, later, at a time of the event loop's choosing).
void BoardWidget::focusInEvent(QFocusEvent* event) {
    event->accept();
    // After Qt has told of the board's own focus, so that the cell is the one that holds it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (hasFocus()) {
                ReportFocus();
            }
        },
        Qt::QueuedConnection);
}

void BoardWidget::focusOutEvent(QFocusEvent* event) {
    event->accept();
}

void BoardWidget::MoveCursor(QPoint cell) {
    if (cell == cursor_) {
        return;
    }
    if (cursorShown_) {
        update(CellSquare(cursor_));
        update(CellSquare(cell));
    }
    cursor_ = cell;
    if (hasFocus()) {
        ReportFocus();
    }
}

void BoardWidget::ShowCursor(bool shown) {
    if (shown != cursorShown_) {
        cursorShown_ = shown;
        update(CellSquare(cursor_));
    }
}

void BoardWidget::Tell(const QString& news) {
    // A screen reader speaks a notification when it shows; a change of a focused cell's name or
    // description it does not speak. Of the events of hiding, renaming and showing it needs only
    // the label's new name and the news shown, sent after.
    {
        const QScopedValueRollback muted(newsMuted_, true);
        news_->hide();
        newsText_->setText(news);
        news_->show();
    }
    newsUntold_ = true;
    QueueReport();
}

void BoardWidget::SendNews() {
    ReportChangedCells();
    if (!newsUntold_) {
        return;
    }
    newsUntold_ = false;
    if (QAccessible::isActive()) {
        // The name first, so that a screen reader that kept the last one reads the new.
        QAccessibleEvent renamed(newsText_, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&renamed);
        QAccessibleEvent shown(news_, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);
    }
}

void BoardWidget::QueueReport() {
    if (!reportQueued_) {
        reportQueued_ = true;
        QTimer::singleShot(0, this, [this] {
            reportQueued_ = false;
            SendNews();
        });
    }
}

QString BoardWidget::News() const {
    return newsText_->text();
}

void BoardWidget::NoteStone(QPoint cell, std::uint8_t colour) {
    (colour == UserStone ? lastBlack_ : lastWhite_) = cell;
}

void BoardWidget::ForgetStones() {
    lastBlack_.reset();
    lastWhite_.reset();
}

void BoardWidget::Describe(const QString& state) {
    described_ = state;
    // Unchanged, it is not sent again: a screen reader would repeat it.
    const QString description = state + Text(BoardKeysText);
    if (accessibleDescription() != description) {
        setAccessibleDescription(description);
    }
}

// They change nothing, not even the picture: the news is never drawn.
void BoardWidget::Review(int key) {
    Tell(key == Qt::Key_L   ? LastStones(lastBlack_, lastWhite_)
         : key == Qt::Key_R ? LineReview(true)
                            : LineReview(false));
}

QString BoardWidget::LineReview(bool row) const {
    QList<LineStone> stones;
    for (int i = 0; i < BoardSize; ++i) {
        const QPoint cell = row ? QPoint(i, cursor_.y()) : QPoint(cursor_.x(), i);
        const std::uint8_t stone = StoneAt(cell);
        if (stone != Empty) {
            stones.append({i, stone});
        }
    }
    return row ? RowReview(cursor_.y(), stones) : ColumnReview(cursor_.x(), stones);
}

void BoardWidget::ReportFocus() const {
    if (QAccessible::isActive()) {
        auto* board = static_cast<BoardAccessible*>(
            QAccessible::queryAccessibleInterface(const_cast<BoardWidget*>(this)));
        QAccessibleEvent focus(board->Cell(cursor_), QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

// From the stones, not the picture: a blink renames nothing.
void BoardWidget::ReportChangedCells() {
    if (!QAccessible::isActive() || (game_->BlinkHidden == 0 && reported_ == game_->Board)) {
        return;
    }
    BoardAccessible* board = nullptr;
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y) {
            const std::uint8_t stone = StoneAt({x, y});
            if (reported_[x][y] != stone) {
                reported_[x][y] = stone;
                if (board == nullptr) {
                    board =
                        static_cast<BoardAccessible*>(QAccessible::queryAccessibleInterface(this));
                }
                QAccessibleEvent renamed(board->Cell({x, y}), QAccessible::NameChanged);
                QAccessible::updateAccessibility(&renamed);
            }
        }
    }
}

void BoardWidget::NoteChangedCells() {
    const qreal ratio = devicePixelRatioF();
    if (ratio != picturedRatio_) {
        picturedRatio_ = ratio;
        unshown_ = QRegion(0, 0, BoardPicture::Size, BoardPicture::Size);
    } else {
        unshown_ += BoardPicture::ChangedArea(pictured_, game_->Board);
    }
    pictured_ = game_->Board;
}

void BoardWidget::ShowBoard() {
    NoteChangedCells();
    // With no cell changed, one pixel of the margin still goes out: every redraw is a paint
    // that reaches the screen before it returns.
    const QRegion region = unshown_.isEmpty() ? QRegion(0, 0, 1, 1) : unshown_;
    {
        const QScopedValueRollback showing(showing_, true);
        repaint(region);
    }
    // The screen first: a screen reader reads what is on it, and the user sees it sooner.
    QueueReport();
}

void BoardWidget::paintEvent(QPaintEvent* event) {
    // Asked by the window system, or by anyone else, it paints what it is asked for from the
    // board as it stands.
    NoteChangedCells();
    QPainter painter(this);
    painter_.Paint(painter, game_->Board, event->region(), devicePixelRatioF());
    if (showing_) {
        unshown_ -= event->region();
    }
    if (cursorShown_) {
        // Clipped to the area asked for, like the picture under it.
        PaintCursor(painter);
    }
}

void BoardWidget::PaintCursor(QPainter& painter) const {
    // Two bands inside the cell's square, black outside and white inside: one of them stands
    // out on the board's colour and on either stone. Whole logical pixels keep the edges sharp
    // at any whole device pixel ratio.
    constexpr int inset = 4;
    constexpr int band = 2;
    const QRect outer = CellSquare(cursor_).adjusted(inset, inset, -inset + 1, -inset + 1);
    const QRect inner = outer.adjusted(band, band, -band, -band);
    const QRect core = inner.adjusted(band, band, -band, -band);
    const QRegion black = QRegion(outer) - QRegion(inner);
    const QRegion white = QRegion(inner) - QRegion(core);
    for (const QRect& r : black) {
        painter.fillRect(r, BoardPicture::BlackColour);
    }
    for (const QRect& r : white) {
        painter.fillRect(r, BoardPicture::WhiteColour);
    }
}

}  // namespace gomoku::ui
