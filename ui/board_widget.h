#pragma once

#include <QWidget>

class QMouseEvent;
class QPaintEvent;

class TMainForm;

namespace gomoku::ui {

// The window's client area: hands every button press and every paint request to the form.
class BoardWidget final : public QWidget {
    Q_OBJECT

  public:
    explicit BoardWidget(TMainForm& form);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    // The second press of a double click is a press of its own.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    TMainForm& form_;
};

}  // namespace gomoku::ui
