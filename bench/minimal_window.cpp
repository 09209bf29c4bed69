// The yardstick for the game's start-up and memory: the least a Qt 6 Widgets program with the
// same frame needs, a menu bar over a plain 550 x 550 widget in the board colour.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPalette>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Minimal window"));
    window.menuBar()->addMenu(QStringLiteral("Game"))->addAction(QStringLiteral("New"));
    window.menuBar()->addAction(QStringLiteral("Home page"));
    auto* plain = new QWidget(&window);
    plain->setFixedSize(550, 550);
    QPalette palette = plain->palette();
    palette.setColor(QPalette::Window, QColor(200, 200, 0));
    plain->setPalette(palette);
    plain->setAutoFillBackground(true);
    window.setCentralWidget(plain);
    window.show();
    return app.exec();
}
