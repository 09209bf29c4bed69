#pragma once

#include <QObject>

class QEvent;
class QWidget;

namespace gomoku::ui {

// While it lives, a modal box is brought back above the other windows of the program whenever
// one of them is activated, as a click on the window that the box blocks does under a compositor
// that raises what it focuses. Under X11 the box is raised and activated. A Wayland client can
// neither raise a window nor, on every compositor, take the focus; but a window that is mapped
// anew is placed on top and focused, so there the box is shown anew, without ever leaving the
// other windows unblocked in between.
class BoxKeeper final : public QObject {
  public:
    explicit BoxKeeper(QWidget& box);
    ~BoxKeeper() override;

    // Whether the box was shown anew since the last call: that ends a running QDialog::exec,
    // which must then be entered again.
    bool TakeShownAnew();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BringBack();

    QWidget& box_;
    bool pending_ = false;
    bool shownAnew_ = false;
};

}  // namespace gomoku::ui
