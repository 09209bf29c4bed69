// Every text the user sees resolves to the window's own face and has all its glyphs there, not
// in some fallback, and is drawn pixel for pixel as by the installed Noto Sans CJK SC that the
// face is taken from.
#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QRawFont>
#include <QTest>
#include <memory>

#include "game/random_source.h"
#include "game/texts.h"
#include "ui/main_form.h"
#include "ui/ui_texts.h"
#include "ui_test_support.h"

using gomoku::ui::Text;

namespace {

// The application's font as it was before the window had a face of its own.
QFont InstalledFamily(QFont font) {
    font.setFamilies({Text(gomoku::ui::UiFontFamily)});
    return font;
}

// `text` drawn in `font` at the screen's ratio, on white, with room around it.
QImage Drawn(const QString& text, const QFont& font) {
    const QFontMetricsF metrics(font);
    const qreal ratio = qApp->devicePixelRatio();
    QImage image((QSizeF(metrics.horizontalAdvance(text), metrics.height()) * ratio).toSize() +
                     QSize(8, 8) * ratio,
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(4, 4 + metrics.ascent()), text);
    return image;
}

bool HasInk(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                return true;
            }
        }
    }
    return false;
}

// What the window and a box show, grabbed with the application's font as it is.
QList<QPair<const char*, QImage>> WindowPictures() {
    TMainForm form([] { return std::make_unique<gomoku::SeededRandom>(1); });
    form.N1->ensurePolished();
    QMessageBox box(QMessageBox::Information, form.windowTitle(), Text(gomoku::ComputerWinsText),
                    QMessageBox::Ok, &form);
    box.ensurePolished();
    return {{"menu bar", form.MainMenu->grab().toImage()},
            {"menu", form.N1->grab().toImage()},
            {"box", box.grab().toImage()}};
}

}  // namespace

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
            QCOMPARE(QFontInfo(font).family(), Text(gomoku::ui::UiFaceFamily));
            const QRawFont raw = QRawFont::fromFont(font);
            QVERIFY2(raw.isValid(), where);
            QCOMPARE(raw.familyName(), Text(gomoku::ui::UiFaceFamily));
            for (const char32_t c : text.toUcs4()) {
                QVERIFY2(raw.supportsCharacter(c),
                         qPrintable(QStringLiteral("%1: U+%2 missing")
                                        .arg(QLatin1String(where))
                                        .arg(quint32(c), 4, 16, QLatin1Char('0'))));
            }
        }
    }

    // Each text, and every printable ASCII character that an error's text may hold, in the
    // application's font and in a larger one. (The face has no bold: nothing the window draws
    // is bold.)
    void drawnAsTheInstalledFamily_data() {
        QTest::addColumn<QString>("text");
        QString ascii;
        for (char c = 0x20; c < 0x7f; ++c) {
            ascii += QLatin1Char(c);
        }
        QTest::newRow("ascii") << ascii;
        QTest::newRow("title") << Text(gomoku::ui::AppTitle);
        QTest::newRow("menu bar") << Text(gomoku::ui::InitMenuText) +
                                         Text(gomoku::ui::HomePageText);
        QTest::newRow("menu") << Text(gomoku::ui::UserFirstText) +
                                     Text(gomoku::ui::ComputerFirstText) +
                                     Text(gomoku::ui::AutoPlayText);
        QTest::newRow("boxes") << Text(gomoku::UserWinsText) + Text(gomoku::ComputerWinsText) +
                                      Text(gomoku::DrawText) + Text(gomoku::ui::OkText);
        QTest::newRow("home page failure")
            << Text(gomoku::ui::OpenUrlFailedText) + QStringLiteral("https://kestrova.example/");
        // Outside the face: the installed family draws it, as before.
        QTest::newRow("not in the face") << QStringLiteral("龍鳳");
    }

    void drawnAsTheInstalledFamily() {
        QFETCH(QString, text);
        QFont large = QApplication::font();
        large.setPointSizeF(large.pointSizeF() * 2.5);
        for (const QFont& font : {QApplication::font(), large}) {
            const QFont installed = InstalledFamily(font);
            QCOMPARE(QFontMetricsF(font).horizontalAdvance(text),
                     QFontMetricsF(installed).horizontalAdvance(text));
            QCOMPARE(QFontMetricsF(font).height(), QFontMetricsF(installed).height());
            const QImage ours = Drawn(text, font);
            QVERIFY(HasInk(ours));
            QCOMPARE(ours, Drawn(text, installed));
        }
    }

    // The widgets themselves, laid out and drawn in either font.
    void windowAsTheInstalledFamily() {
        const QFont ours = QApplication::font();
        const auto withFace = WindowPictures();
        QApplication::setFont(InstalledFamily(ours));
        const auto installed = WindowPictures();
        QApplication::setFont(ours);
        for (qsizetype i = 0; i < withFace.size(); ++i) {
            QVERIFY2(HasInk(withFace[i].second), withFace[i].first);
            QVERIFY2(withFace[i].second == installed[i].second, withFace[i].first);
        }
    }
};

int main(int argc, char** argv) {
    return gomoku::uitest::RunUiTest<TextsFontTest>(argc, argv);
}

#include "texts_font_test.moc"
