#include "ui/board_widget.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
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

void BoardWidget::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), picture_.Render(*board_, devicePixelRatioF()));
}

}  // namespace gomoku::ui
