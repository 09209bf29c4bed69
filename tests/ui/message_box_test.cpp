// The announcement and the error report as the user sees them, whatever the locale: one button
// "确定", the box wide enough for its title. ctest runs this under LANG=C.UTF-8 and
// LANG=zh_CN.UTF-8 (GOMOKU_EXPECTED_LOCALE names the locale Qt must then report).
#include <QAbstractButton>
#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLocale>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "game/board.h"
#include "game/cell_pixels.h"
#include "game/texts.h"
#include "ui/board_widget.h"
#include "ui/main_form.h"
#include "ui/ui_texts.h"
#include "ui_test_support.h"

using gomoku::ui::Text;

namespace {

// What the box showed while it was open.
struct OpenBox {
    QString title;
    QString text;
    QString description;
    QStringList buttons;
    int width = 0;
    int titleWidth = 0;  // of the title in the box's own font, bold
    QPixmap icon;
    qreal ratio = 0;  // the box's device pixels to a logical one
};

}  // namespace

class MessageBoxTest final : public QObject {
    Q_OBJECT

  private slots:
    void locale() {
        // The environment that ctest set is the one Qt reads.
        QCOMPARE(QLocale::system().name(), qEnvironmentVariable("GOMOKU_EXPECTED_LOCALE"));
    }

    void boxes_data() {
        QTest::addColumn<bool>("win");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QMessageBox::Icon>("icon");
        QTest::newRow("announcement")
            << true << Text(gomoku::UserWinsText) << QMessageBox::Information;
        QTest::newRow("error report")
            << false << QStringLiteral("Range check error.") << QMessageBox::Critical;
    }

    void boxes() {
        QFETCH(bool, win);
        QFETCH(QString, text);
        QFETCH(QMessageBox::Icon, icon);
        OpenBox open;
        gomoku::uitest::BoxCloser closer([&open](QMessageBox& box) {
            open.title = box.windowTitle();
            open.text = box.text();
            open.description = box.accessibleDescription();
            for (QAbstractButton* button : box.buttons()) {
                open.buttons.append(button->text());
            }
            open.width = box.width();
            QFont bold = box.font();
            bold.setBold(true);
            open.titleWidth = QFontMetrics(bold).horizontalAdvance(box.windowTitle());
            open.icon = box.iconPixmap();
            open.ratio = box.devicePixelRatioF();
        });
        const std::unique_ptr<TMainForm> form = gomoku::uitest::MakeShownForm(3);
        QVERIFY(form);
        if (win) {
            for (int x = 0; x < 4; ++x) {
                form->State().Board[x][5] = gomoku::UserStone;
            }
            QTest::mouseClick(form->BoardArea(), Qt::LeftButton, {},
                              QPoint(gomoku::CellCentre(4), gomoku::CellCentre(5)));
        } else {
            QTest::mouseClick(form->BoardArea(), Qt::LeftButton, {}, QPoint(540, 100));
        }

        QCOMPARE(closer.Seen().size(), 1);
        QCOMPARE(closer.Seen().first().icon, icon);
        QCOMPARE(open.text, text);
        // The text is the box's label; as its description too, a screen reader reads it twice.
        QCOMPARE(open.description, QString());
        QCOMPARE(open.title, Text(gomoku::ui::AppTitle));
        // The icon at the screen's resolution, not a smaller picture scaled up.
        QVERIFY(!open.icon.isNull());
        QCOMPARE(open.icon.devicePixelRatio(), open.ratio);
        QCOMPARE(open.icon.size(), QSize(32, 32) * open.ratio);
        // No "OK", and no '&' that would give the button a shortcut key.
        QCOMPARE(open.buttons, QStringList{Text(gomoku::ui::OkText)});
        // Beside the title, a window manager's title bar holds an icon and two or three
        // buttons.
        QVERIFY2(open.width >= open.titleWidth + 100,
                 qPrintable(QStringLiteral("%1 px wide, the title alone %2 px")
                                .arg(open.width)
                                .arg(open.titleWidth)));
    }

    void clickMadeWhileBoxOpen() {
        // Enter closes the error report at time `closed`. A click on a square made before it,
        // which a window manager hands on only now, does not play; the next one does.
        const std::unique_ptr<TMainForm> form = gomoku::uitest::MakeShownForm(3);
        QVERIFY(form);
        const int closed = QTest::lastMouseTimestamp + 1000;
        gomoku::uitest::BoxCloser closer([closed](QMessageBox& box) {
            QAbstractButton* ok = box.button(QMessageBox::Ok);
            for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                QKeyEvent key(type, Qt::Key_Return, Qt::NoModifier);
                key.setTimestamp(closed);
                QApplication::sendEvent(ok, &key);
            }
        });
        QTest::mouseClick(form->BoardArea(), Qt::LeftButton, {}, QPoint(540, 100));
        QCOMPARE(closer.Seen().size(), 1);

        const QPoint square(gomoku::CellCentre(5), gomoku::CellCentre(5));
        const auto press = [&](int time) {
            QMouseEvent event(QEvent::MouseButtonPress, square,
                              form->BoardArea()->mapToGlobal(square), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            event.setTimestamp(time);
            QApplication::sendEvent(form->BoardArea(), &event);
        };
        press(closed - 200);
        QCOMPARE(form->State().Board[5][5], gomoku::Empty);
        press(closed + 200);
        QCOMPARE(form->State().Board[5][5], gomoku::UserStone);
        // The clicks of the tests after this one come later still.
        QTest::lastMouseTimestamp = closed + 1000;
    }
};

int main(int argc, char** argv) {
    return gomoku::uitest::RunUiTest<MessageBoxTest>(argc, argv);
}

#include "message_box_test.moc"
