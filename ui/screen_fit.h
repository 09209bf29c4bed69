#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>

class QEvent;
class QWidget;

namespace gomoku::ui {

// Where a window's frame lies wholly on the available area of its screen and as near as can be to
// where it is: unchanged where it fits. Where it is larger than the area, its top left corner,
// with the title bar's buttons, stays on the area.
QPoint NearestPlaceOnScreen(const QRect& frame, const QRect& available);

// Moves a window wholly onto its screen once its window manager has framed it: its frame is not
// known before. Needed only where the window does not fit where it asks to be.
class KeepOnScreen final : public QObject {
  public:
    explicit KeepOnScreen(QWidget& window);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget& window_;
};

}  // namespace gomoku::ui
