// The yardstick for the game's start-up and memory: the least a Qt 6 Widgets program with the
// same frame needs, a menu bar over a plain 550 x 550 widget in the board colour.
#include <QApplication>

#include "minimal_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    gomoku::bench::MinimalWindow window;
    window.show();
    return app.exec();
}
