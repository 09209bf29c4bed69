// Where the window goes on screens of every size: at its opening place where the screen holds it
// there, otherwise wholly on the available area as near to that place as it fits, and with its
// top left corner, the title bar's buttons among it, on the area where it is larger.
#include <QPoint>
#include <QRect>
#include <QTest>

#include "ui/screen_fit.h"

class ScreenFitTest final : public QObject {
    Q_OBJECT

  private slots:
    void nearestPlace_data() {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QPoint>("expected");
        // The window's frame under openbox: 552 x 599 at (329, 130).
        QTest::newRow("1280 x 1024: fits") << QRect(0, 0, 1280, 1024) << QPoint(329, 130);
        QTest::newRow("1280 x 1024, a panel above") << QRect(0, 30, 1280, 994) << QPoint(329, 130);
        QTest::newRow("just fits") << QRect(0, 0, 881, 729) << QPoint(329, 130);
        QTest::newRow("800 x 600") << QRect(0, 0, 800, 600) << QPoint(248, 1);
        QTest::newRow("1280 x 1024 at 1.5") << QRect(0, 0, 853, 683) << QPoint(301, 84);
        QTest::newRow("1920 x 1080 at 2: too low") << QRect(0, 0, 960, 540) << QPoint(329, 0);
        QTest::newRow("too narrow and too low") << QRect(0, 0, 500, 400) << QPoint(0, 0);
        QTest::newRow("a second screen to the right")
            << QRect(1920, 0, 800, 600) << QPoint(1920, 1);
        QTest::newRow("a panel on the right of a small screen")
            << QRect(0, 0, 752, 600) << QPoint(200, 1);
    }

    void nearestPlace() {
        QFETCH(QRect, available);
        QFETCH(QPoint, expected);
        QCOMPARE(
            gomoku::ui::NearestPlaceOnScreen(QRect(QPoint(329, 130), QSize(552, 599)), available),
            expected);
    }
};

QTEST_GUILESS_MAIN(ScreenFitTest)

#include "screen_fit_test.moc"
