#pragma once

#include <QColor>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPalette>
#include <QWidget>

namespace gomoku::bench {

// A plain area in the board colour that repaints itself, all of it and at once, when a button
// goes down on it: the least a click that shows something costs a Qt Widgets program.
class BareArea final : public QWidget {
  public:
    explicit BareArea(QWidget* parent) : QWidget(parent) {
        setFixedSize(550, 550);
        QPalette colours = palette();
        colours.setColor(QPalette::Window, QColor(200, 200, 0));
        setPalette(colours);
        setAutoFillBackground(true);
    }

  protected:
    void mousePressEvent(QMouseEvent* event) override {
        event->accept();
        repaint();
    }
};

// The yardstick for the game's window: a menu bar over the bare 550 x 550 area, the same frame
// with nothing of the game in it.
class MinimalWindow final : public QMainWindow {
  public:
    MinimalWindow() {
        setWindowTitle(QStringLiteral("Minimal window"));
        menuBar()->addMenu(QStringLiteral("Game"))->addAction(QStringLiteral("New"));
        menuBar()->addAction(QStringLiteral("Home page"));
        area_ = new BareArea(this);
        setCentralWidget(area_);
    }

    QWidget* Area() const { return area_; }

  private:
    BareArea* area_;
};

}  // namespace gomoku::bench
