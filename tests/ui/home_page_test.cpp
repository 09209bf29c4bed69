// The home-page command with the desktop's xdg-open replaced by one of the test's own, first on
// PATH: where it fails, or is not there at all, the error report says so in a box that gives the
// address to copy, and the game goes on as it was; where it succeeds, nothing is shown.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "game/cell_pixels.h"
#include "game/game_state.h"
#include "ui/board_widget.h"
#include "ui/build_settings.h"
#include "ui/main_form.h"
#include "ui/ui_texts.h"
#include "ui_test_support.h"

using gomoku::ui::Text;

class HomePageTest final : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir bin_;
    QString mark_;  // where the test's xdg-open writes the address it was given

    // The test's xdg-open, ending with this status; none at all for a negative one.
    void InstallXdgOpen(int status) {
        QFile::remove(bin_.filePath(QStringLiteral("xdg-open")));
        QFile::remove(mark_);
        if (status < 0) {
            return;
        }
        QFile script(bin_.filePath(QStringLiteral("xdg-open")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\nexit %2\n")
                         .arg(mark_)
                         .arg(status)
                         .toUtf8());
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

  private slots:
    void initTestCase() {
        QVERIFY(bin_.isValid());
        mark_ = bin_.filePath(QStringLiteral("address"));
        // Nothing but the test's own folder: no real browser can be reached.
        qputenv("PATH", QFile::encodeName(bin_.path()));
    }

    void homePage_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("reported");
        QTest::newRow("xdg-open fails") << 3 << true;
        QTest::newRow("no xdg-open") << -1 << true;
        QTest::newRow("xdg-open succeeds") << 0 << false;
    }

    void homePage() {
        QFETCH(int, status);
        QFETCH(bool, reported);
        InstallXdgOpen(status);
        if (QTest::currentTestFailed()) {
            return;
        }
        struct Open {
            QString text;
            Qt::TextInteractionFlags flags;
            bool selectable = false;
        } open;
        gomoku::uitest::BoxCloser closer([&open](QMessageBox& box) {
            // The box makes its text selectable once it is up.
            open.selectable = QTest::qWaitFor(
                [&box] { return box.textInteractionFlags() & Qt::TextSelectableByKeyboard; },
                10'000);
            open.text = box.text();
            open.flags = box.textInteractionFlags();
        });
        const std::unique_ptr<TMainForm> form = gomoku::uitest::MakeShownForm(11);
        QVERIFY(form);
        QTest::mouseClick(form->BoardArea(), Qt::LeftButton, {},
                          QPoint(gomoku::CellCentre(3), gomoku::CellCentre(3)));
        QVERIFY(closer.Seen().isEmpty());
        const gomoku::GameState before = form->State();
        QCOMPARE(form->State().Board[3][3], gomoku::UserStone);

        form->N2->trigger();
        const QString address = Text(gomoku::ui::HomePage);
        if (status >= 0) {
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(mark_), 20'000);
        }
        // The launch is over once no process of it is left, and its outcome has been handled.
        QTRY_VERIFY_WITH_TIMEOUT(qApp->findChildren<QProcess*>().isEmpty(), 20'000);
        if (reported) {
            QTRY_COMPARE_WITH_TIMEOUT(closer.Seen().size(), 1, 20'000);
            const gomoku::uitest::SeenBox& seen = closer.Seen().first();
            QCOMPARE(seen.icon, QMessageBox::Critical);
            QCOMPARE(seen.title, Text(gomoku::ui::AppTitle));
            QCOMPARE(open.text, Text(gomoku::ui::OpenUrlFailedText) + u'\n' + address);
            QVERIFY(open.selectable);
            QVERIFY(open.flags & Qt::TextSelectableByMouse);
            QVERIFY(open.flags & Qt::TextSelectableByKeyboard);
        } else {
            QCoreApplication::sendPostedEvents();
            QVERIFY(closer.Seen().isEmpty());
        }
        if (status >= 0) {
            QFile given(mark_);
            QVERIFY(given.open(QIODevice::ReadOnly));
            QCOMPARE(QString::fromUtf8(given.readAll()), address);
        }
        QVERIFY(form->State() == before);
        QVERIFY(!form->ShanShuoTimer->isActive());
        // And the board still takes a move.
        QTest::mouseClick(form->BoardArea(), Qt::LeftButton, {},
                          QPoint(gomoku::CellCentre(8), gomoku::CellCentre(8)));
        QCOMPARE(form->State().Board[8][8], gomoku::UserStone);
    }
};

int main(int argc, char** argv) {
    return gomoku::uitest::RunUiTest<HomePageTest>(argc, argv);
}

#include "home_page_test.moc"
