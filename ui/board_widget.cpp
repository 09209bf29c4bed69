#include "ui/board_widget.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QtMath>

#include "ui/ui_texts.h"

namespace gomoku::ui {

BoardWidget::BoardWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Board"));
    setFixedSize(BoardPicture::Size, BoardPicture::Size);
    // The picture covers every pixel, so Qt need not clear the area first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setAccessibleName(Text(BoardName));
}

void BoardWidget::mousePressEvent(QMouseEvent* event) {
    event->accept();
    // A fractional position (on a scaled screen) lies within the pixel it has passed.
    const QPointF at = event->position();
    emit Pressed(event->button(), event->modifiers(), qFloor(at.x()), qFloor(at.y()));
}

void BoardWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

void BoardWidget::UpdatePicture() {
    unshown_ += painter_.Update(picture_, pictured_, *board_, devicePixelRatioF());
}

void BoardWidget::ShowBoard() {
    UpdatePicture();
    // With no cell changed, one pixel of the margin still goes out: every redraw is a paint
    // that reaches the screen before it returns.
    const QRegion region = unshown_.isEmpty() ? QRegion(0, 0, 1, 1) : unshown_;
    const QScopedValueRollback showing(showing_, true);
    repaint(region);
}

void BoardWidget::paintEvent(QPaintEvent* event) {
    // Asked by the window system, or by anyone else, it paints what it is asked for from the
    // board as it stands.
    UpdatePicture();
    QPainter painter(this);
    const qreal ratio = picture_.devicePixelRatio();
    if (ratio == static_cast<int>(ratio)) {
        // Rectangle by rectangle: a copy of the whole picture clipped to a few cells costs as
        // much as the whole.
        for (const QRect& area : event->region()) {
            const QRectF device(area.topLeft() * ratio, area.size() * ratio);
            painter.drawImage(QRectF(area), picture_, device);
        }
    } else {
        painter.drawImage(QPointF(0, 0), picture_);
    }
    if (showing_) {
        unshown_ -= event->region();
    }
}

}  // namespace gomoku::ui
