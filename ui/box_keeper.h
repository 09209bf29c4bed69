#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWindow>

class QEvent;
class QWidget;

namespace gomoku::ui {

// While it lives, a modal box stays above the window it blocks and keeps the keys, where the
// window manager alone would not let it. Under X11 the blocked window takes no focus while the
// box is open, which keeps Qt from asking for it on a click. Under Wayland the box is shown
// anew whenever another window of the program is activated (sway raises a clicked window over
// it). A box minimised by a window manager that offers it comes back, with the window it
// blocks.
class BoxKeeper final : public QObject {
  public:
    explicit BoxKeeper(QWidget& box);
    ~BoxKeeper() override;

    // Before the box closes, while it still has the keys: the window it blocked takes the focus
    // again and asks for it.
    void Release();

    // Whether the box was shown anew since the last call: that ends a running QDialog::exec,
    // which must then be entered again.
    bool TakeShownAnew();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BringBack();

    QWidget& box_;
    const bool wayland_;
    // Under X11, the blocked window takes no focus while the box is open.
    const bool focusless_;
    QPointer<QWindow> blocked_;
    // After the box is back from being minimised, under X11: asks for the keys again until it
    // has them, a few times at most.
    static constexpr int kRegainMs = 100;
    static constexpr int kRegainTries = 10;
    QTimer regain_;
    int regainTries_ = 0;
    bool released_ = false;
    bool pending_ = false;
    bool shownAnew_ = false;
};

}  // namespace gomoku::ui
