#include "ui/box_keeper.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <utility>

namespace gomoku::ui {

BoxKeeper::BoxKeeper(QWidget& box)
    : box_(box),
      wayland_(QGuiApplication::platformName().startsWith(QLatin1String("wayland"))),
      focusless_(!wayland_) {
    regain_.setInterval(kRegainMs);
    connect(&regain_, &QTimer::timeout, this, [this] {
        if (!box_.isVisible() || box_.isActiveWindow() || ++regainTries_ > kRegainTries) {
            regain_.stop();
            return;
        }
        box_.raise();
        box_.activateWindow();
    });
    if (!focusless_) {
        // The activation of any other window of the program is what brings the box back.
        qApp->installEventFilter(this);
        return;
    }
    box_.installEventFilter(this);
}

BoxKeeper::~BoxKeeper() {
    Release();
    // The window that took no focus while the box was open is not given the keys back by every
    // window manager as the box goes (openbox left them with no window): it asks for them.
    if (blocked_ != nullptr && blocked_->isVisible()) {
        blocked_->requestActivate();
    }
}

void BoxKeeper::Release() {
    if (blocked_ != nullptr && !released_) {
        blocked_->setFlag(Qt::WindowDoesNotAcceptFocus, false);
        released_ = true;
        // kwin gives the keys to no window when the box goes, once the window it blocked has
        // refused them; but it lets the program that holds them pass them on: asked for while
        // the box is still the active window.
        if (box_.isActiveWindow() && blocked_->isVisible()) {
            blocked_->requestActivate();
        }
    }
}

bool BoxKeeper::TakeShownAnew() {
    return std::exchange(shownAnew_, false);
}

bool BoxKeeper::eventFilter(QObject* watched, QEvent* event) {
    if (focusless_ && watched == &box_ && event->type() == QEvent::Show && blocked_ == nullptr &&
        box_.parentWidget() != nullptr) {
        // Qt asks the X window manager to activate a window that is clicked, blocked or not,
        // and mutter (on GNOME's Xwayland too) does so, after the box has asked for the keys
        // again: the box stays on top without them. Qt asks for no window that takes no focus,
        // and the box keeps the keys. Once the box is placed and shown.
        // The keeper, whose state the timer reads, is its context.
        blocked_ = box_.parentWidget()->window()->windowHandle();
        if (blocked_ != nullptr) {
            QTimer::singleShot(0, this, [this] {
                if (!released_ && blocked_ != nullptr) {
                    blocked_->setFlag(Qt::WindowDoesNotAcceptFocus, true);
                }
            });
        }
    }
    // A window manager that offers to minimise the box (openbox and kwin let no program take a
    // button away) minimises the window it blocks along with it: both come back.
    if (watched == &box_ && event->type() == QEvent::WindowStateChange && !pending_ &&
        box_.isMinimized()) {
        pending_ = true;
        QTimer::singleShot(0, this, &BoxKeeper::BringBack);
        return false;
    }
    if (!focusless_ && event->type() == QEvent::WindowActivate && !pending_ && box_.isVisible()) {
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
        if (!wayland_) {
            // kwin shows it again without the keys, and now and then refuses them when asked
            // before it has shown it: asked again until the box has them.
            box_.raise();
            box_.activateWindow();
            regainTries_ = 0;
            regain_.start();
            return;
        }
    } else if (box_.isActiveWindow()) {
        return;
    }
    if (!wayland_) {
        // Back from being minimised before this ran, but without the keys.
        box_.raise();
        box_.activateWindow();
        return;
    }
    // sway raises the window that is clicked over the box, and a Wayland client can neither
    // raise a window nor, there, take the focus; but a window that is mapped anew is put on top
    // and focused. Hidden and shown in one go: no event is handled while the box is away, so
    // the window it blocks never takes input.
    box_.hide();
    box_.show();
    shownAnew_ = true;
}

}  // namespace gomoku::ui
