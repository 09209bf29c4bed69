#include "ui/board_widget.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QtMath>

#include "ui/board_picture.h"
#include "ui/main_form.h"

namespace gomoku::ui {

BoardWidget::BoardWidget(TMainForm& form) : QWidget(&form), form_(form) {
    setObjectName(QStringLiteral("Board"));
    setFixedSize(BoardPicture::Size, BoardPicture::Size);
    // The picture covers every pixel, so Qt need not clear the area first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setContextMenuPolicy(Qt::PreventContextMenu);
}

void BoardWidget::mousePressEvent(QMouseEvent* event) {
    event->accept();
    // A fractional position (on a scaled screen) lies within the pixel it has passed.
    const QPointF at = event->position();
    form_.FormMouseDown(event->button(), event->modifiers(), qFloor(at.x()), qFloor(at.y()));
}

void BoardWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

void BoardWidget::paintEvent(QPaintEvent* /*event*/) {
    form_.FormPaint();
}

}  // namespace gomoku::ui
