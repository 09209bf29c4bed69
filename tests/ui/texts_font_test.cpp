// Every text the user sees resolves to the Simplified Chinese font and has all its glyphs there,
// not in some fallback.
#include <QFont>
#include <QFontInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QRawFont>
#include <QTest>
#include <memory>

#include "game/random_source.h"
#include "game/texts.h"
#include "ui/main_form.h"
#include "ui/ui_texts.h"
#include "ui_test_support.h"

using gomoku::ui::Text;

class TextsFontTest final : public QObject {
    Q_OBJECT

  private slots:
    void everyGlyphIsThere_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("title") << Text(gomoku::ui::AppTitle);
        QTest::newRow("menu") << Text(gomoku::ui::InitMenuText);
        QTest::newRow("home page") << Text(gomoku::ui::HomePageText);
        QTest::newRow("user first") << Text(gomoku::ui::UserFirstText);
        QTest::newRow("computer first") << Text(gomoku::ui::ComputerFirstText);
        QTest::newRow("automatic") << Text(gomoku::ui::AutoPlayText);
        QTest::newRow("user wins") << Text(gomoku::UserWinsText);
        QTest::newRow("computer wins") << Text(gomoku::ComputerWinsText);
        QTest::newRow("draw") << Text(gomoku::DrawText);
        QTest::newRow("error report") << QStringLiteral("Range check error.");
    }

    void everyGlyphIsThere() {
        QFETCH(QString, text);
        TMainForm form([] { return std::make_unique<gomoku::SeededRandom>(1); });
        QMessageBox box(QMessageBox::Information, form.windowTitle(), text, QMessageBox::Ok, &form);
        const QList<QPair<const char*, QFont>> fonts{{"application", QApplication::font()},
                                                     {"menu bar", form.MainMenu->font()},
                                                     {"menu", form.N1->font()},
                                                     {"message box", box.font()}};
        for (const auto& [where, font] : fonts) {
            QCOMPARE(QFontInfo(font).family(), Text(gomoku::ui::UiFontFamily));
            const QRawFont raw = QRawFont::fromFont(font);
            QVERIFY2(raw.isValid(), where);
            QCOMPARE(raw.familyName(), Text(gomoku::ui::UiFontFamily));
            for (const char32_t c : text.toUcs4()) {
                QVERIFY2(raw.supportsCharacter(c),
                         qPrintable(QStringLiteral("%1: U+%2 missing")
                                        .arg(QLatin1String(where))
                                        .arg(quint32(c), 4, 16, QLatin1Char('0'))));
            }
        }
    }
};

int main(int argc, char** argv) {
    return gomoku::uitest::RunUiTest<TextsFontTest>(argc, argv);
}

#include "texts_font_test.moc"
