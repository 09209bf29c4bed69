/*
 * Fits a window's frame into a screen area axis by axis, and applies that once through an event
 * filter that waits for a frame to appear.
 */
#include "ui/screen_fit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace gomoku::ui {

namespace {

int NearestStart(int start, int length, int areaStart, int areaLength) {
    const int last = areaStart + areaLength - length;
    // With area 0 to 1000, start 900 and length 300 give 700; length 1200 makes last -200, and
    // std::clamp needs its bounds in order.
    return last < areaStart ? areaStart : std::clamp(start, areaStart, last);
}

}  // namespace

QPoint NearestPlaceOnScreen(const QRect& frame, const QRect& available) {
    return {NearestStart(frame.x(), frame.width(), available.x(), available.width()),
            NearestStart(frame.y(), frame.height(), available.y(), available.height())};
}

// Parented to the window, so a filter that never sees a frame still goes with it.
KeepOnScreen::KeepOnScreen(QWidget& window) : QObject(&window), window_(window) {
    window.installEventFilter(this);
}

bool KeepOnScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &window_ || (event->type() != QEvent::Move && event->type() != QEvent::Show)) {
        return false;
    }
    const QRect frame = window_.frameGeometry();
    if (window_.screen() == nullptr || frame == window_.geometry()) {
        return false;  // not framed yet, or never: placed by its client area
    }
    const QPoint place = NearestPlaceOnScreen(frame, window_.screen()->availableGeometry());
    // Once only: afterwards the window is where the user puts it.
    window_.removeEventFilter(this);
    // Deferred, since this object's own handler is still running.
    deleteLater();
    if (place != frame.topLeft() && window_.windowHandle() != nullptr) {
        window_.windowHandle()->setFramePosition(place);
    }
    return false;
}

}  // namespace gomoku::ui
