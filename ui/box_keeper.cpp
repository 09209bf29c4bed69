#include "ui/box_keeper.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <utility>

namespace gomoku::ui {

BoxKeeper::BoxKeeper(QWidget& box) : box_(box) {
    qApp->installEventFilter(this);
}

BoxKeeper::~BoxKeeper() {
    qApp->removeEventFilter(this);
}

bool BoxKeeper::TakeShownAnew() {
    return std::exchange(shownAnew_, false);
}

bool BoxKeeper::eventFilter(QObject* watched, QEvent* event) {
    // A window manager that offers to minimise the box (openbox lets no program take a button
    // away) minimises the window it blocks along with it: both come back.
    if (watched == &box_ && event->type() == QEvent::WindowStateChange && !pending_ &&
        box_.isMinimized()) {
        pending_ = true;
        QTimer::singleShot(0, this, &BoxKeeper::BringBack);
        return false;
    }
    if (event->type() == QEvent::WindowActivate && !pending_ && box_.isVisible()) {
        auto* window = qobject_cast<QWidget*>(watched);
        if (window != nullptr && window->isWindow() && window != &box_) {
            // Later, not inside the activation that Qt is still carrying out.
            pending_ = true;
            QTimer::singleShot(0, this, &BoxKeeper::BringBack);
        }
    }
    return false;
}

void BoxKeeper::BringBack() {
    pending_ = false;
    if (!box_.isVisible()) {
        return;
    }
    if (box_.isMinimized()) {
        if (QWidget* blocked = box_.parentWidget(); blocked != nullptr && blocked->isMinimized()) {
            blocked->showNormal();
        }
        box_.showNormal();
    } else if (box_.isActiveWindow()) {
        return;
    }
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        // Hidden and shown in one go: no event is handled while the box is away, so the window
        // it blocks never takes input.
        box_.hide();
        box_.show();
        shownAnew_ = true;
    } else {
        box_.raise();
        box_.activateWindow();
    }
}

}  // namespace gomoku::ui
