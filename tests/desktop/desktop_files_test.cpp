// The files that make the game a desktop application, as the build makes them: the icon theme's
// pictures of the program's icon, the menu entry and the AppStream metainfo.
#include <QColor>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QSet>
#include <QSvgRenderer>
#include <QTest>
#include <QXmlStreamReader>
#include <cstdlib>

#include "app/gomoku_application.h"
#include "ui/build_settings.h"
#include "ui/ui_texts.h"

using gomoku::ui::Text;

namespace {

const QString kPackaging = QStringLiteral(GOMOKU_PACKAGING_DIR);

QString IconFile(int size) {
    return QStringLiteral("%1/icons/hicolor/%2x%2/apps/%3.png")
        .arg(kPackaging)
        .arg(size)
        .arg(Text(gomoku::ui::AppId));
}

// A point of the 32 x 32 design, at the same place in a picture of any size.
QColor At(const QImage& icon, int x, int y) {
    const qreal scale = icon.width() / 32.0;
    return icon.pixelColor(static_cast<int>((x + 0.5) * scale),
                           static_cast<int>((y + 0.5) * scale));
}

bool Near(const QColor& a, const QColor& b) {
    constexpr int kTolerance = 12;
    return std::abs(a.red() - b.red()) <= kTolerance &&
           std::abs(a.green() - b.green()) <= kTolerance &&
           std::abs(a.blue() - b.blue()) <= kTolerance &&
           std::abs(a.alpha() - b.alpha()) <= kTolerance;
}

// Key=value lines of the [Desktop Entry] group.
QMap<QString, QString> ReadDesktopEntry(const QString& file) {
    QFile in(file);
    QMap<QString, QString> keys;
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return keys;
    }
    bool inEntry = false;
    while (!in.atEnd()) {
        const QString line = QString::fromUtf8(in.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            inEntry = line == u"[Desktop Entry]";
        } else if (inEntry && line.contains(u'=') && !line.startsWith(u'#')) {
            keys.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
        }
    }
    return keys;
}

}  // namespace

class DesktopFilesTest final : public QObject {
    Q_OBJECT

  private slots:
    void icon_data() {
        QTest::addColumn<int>("size");
        for (const int size : {32, 48, 64, 128, 256}) {
            QTest::addRow("%dx%d", size, size) << size;
        }
    }

    // Every size shows the same design: the frame, the grid, three black and two white stones.
    void icon() {
        QFETCH(int, size);
        const QImage icon = QImage(IconFile(size)).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(icon.size(), QSize(size, size));
        struct Sample {
            int x, y;
            QColor colour;
        };
        const QColor black(0x14, 0x14, 0x14), white(Qt::white), board(0xc8, 0xc8, 0x00),
            line(Qt::black), frame(0x6e, 0x6e, 0x00);
        const QList<Sample> samples{
            {0, 0, Qt::transparent}, {31, 31, Qt::transparent},
            {1, 16, frame},          {16, 1, frame},
            {4, 16, line},           {12, 8, line},
            {16, 28, line},          {28, 24, line},
            {9, 9, black},           {17, 17, black},
            {25, 25, black},         {24, 8, white},
            {8, 24, white},          {16, 8, board},
            {8, 16, board},          {24, 16, board},
            {16, 24, board},
        };
        for (const Sample& s : samples) {
            const QColor seen = At(icon, s.x, s.y);
            QVERIFY2(Near(seen, s.colour), qPrintable(QStringLiteral("(%1, %2) is %3, not %4")
                                                          .arg(s.x)
                                                          .arg(s.y)
                                                          .arg(seen.name(QColor::HexArgb))
                                                          .arg(s.colour.name(QColor::HexArgb))));
        }
    }

    void sharpGrid_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("down");
        for (const int size : {32, 48, 64, 128, 256}) {
            QTest::addRow("%dx%d down", size, size) << size << true;
            QTest::addRow("%dx%d across", size, size) << size << false;
        }
    }

    // From the board's top (left) edge to the first stone, the middle of the second column
    // (row) crosses two grid lines. At every size each pixel there is the board's colour or a
    // line's, and both lines are equally wide: no edge falls on half a pixel.
    void sharpGrid() {
        QFETCH(int, size);
        QFETCH(bool, down);
        const QImage icon = QImage(IconFile(size)).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(icon.size(), QSize(size, size));
        const qreal scale = size / 32.0;
        const int middle = static_cast<int>(16.5 * scale);
        const int from = static_cast<int>(2.5 * scale);
        const int to = static_cast<int>(12.9 * scale);
        const QColor board(0xc8, 0xc8, 0x00), line(Qt::black);
        QList<int> lines;
        int run = 0;
        for (int i = from; i <= to; ++i) {
            const QColor seen = down ? icon.pixelColor(middle, i) : icon.pixelColor(i, middle);
            if (Near(seen, line)) {
                ++run;
                continue;
            }
            QVERIFY2(Near(seen, board), qPrintable(QStringLiteral("pixel %1 is %2, a blurred edge")
                                                       .arg(i)
                                                       .arg(seen.name(QColor::HexArgb))));
            if (run > 0) {
                lines.append(run);
            }
            run = 0;
        }
        if (run > 0) {
            lines.append(run);
        }
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], lines[1]);
    }

    // The theme's 32 x 32 icon is the program's own picture, pixel for pixel, in 16 colours.
    void smallIconIsTheProgramsOwn() {
        const QImage png(IconFile(32));
        QCOMPARE(png.format(), QImage::Format_Indexed8);
        QVERIFY2(png.colorCount() <= 16, qPrintable(QString::number(png.colorCount())));
        const QImage own(QStringLiteral(GOMOKU_PROGRAM_ICON));
        QCOMPARE(png.convertToFormat(QImage::Format_ARGB32),
                 own.convertToFormat(QImage::Format_ARGB32));
    }

    void scalableIcon() {
        QSvgRenderer svg(QStringLiteral(GOMOKU_SCALABLE_ICON));
        QVERIFY(svg.isValid());
        QCOMPARE(svg.viewBoxF(), QRectF(0, 0, 32, 32));
    }

    void menuEntry() {
        const QMap<QString, QString> entry = ReadDesktopEntry(
            QStringLiteral("%1/%2.desktop").arg(kPackaging, Text(gomoku::ui::AppId)));
        QCOMPARE(entry.value("Type"), u"Application");
        QCOMPARE(entry.value("Name"), u"Kestrova Gomoku");
        QCOMPARE(entry.value("Name[zh_CN]"), Text(gomoku::ui::AppTitle));
        QVERIFY(!entry.value("Comment").isEmpty());
        QVERIFY(!entry.value("Comment[zh_CN]").isEmpty());
        QCOMPARE(entry.value("Icon"), Text(gomoku::ui::AppId));
        QCOMPARE(entry.value("Exec"), u"kestrova-gomoku");
        QCOMPARE(entry.value("Categories"), u"Game;BoardGame;");
        // X11 desktops match the window to its entry by the window's class.
        QCOMPARE(entry.value("StartupWMClass"), QCoreApplication::applicationName());
    }

    void metainfo() {
        QFile file(QStringLiteral("%1/%2.metainfo.xml").arg(kPackaging, Text(gomoku::ui::AppId)));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        QMap<QString, QString> seen;  // element (with its type) -> text
        QString componentType;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement) {
                continue;
            }
            const QString name = xml.name().toString();
            if (name == u"component") {
                componentType = xml.attributes().value("type").toString();
                continue;
            }
            if (name == u"release") {
                seen.insert(name, xml.attributes().value("version").toString());
                continue;
            }
            // Containers, and the translations: the untranslated texts are the ones checked.
            if (name == u"provides" || name == u"releases" || name == u"description" ||
                xml.attributes().hasAttribute("xml:lang")) {
                continue;
            }
            const QString type = xml.attributes().value("type").toString();
            seen.insert(type.isEmpty() ? name : name + u'/' + type, xml.readElementText());
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(componentType, u"desktop-application");
        QCOMPARE(seen.value("id"), Text(gomoku::ui::AppId));
        QCOMPARE(seen.value("launchable/desktop-id"),
                 Text(gomoku::ui::AppId) + QStringLiteral(".desktop"));
        QCOMPARE(seen.value("url/homepage"), Text(gomoku::ui::HomePage));
        QCOMPARE(seen.value("binary"), u"kestrova-gomoku");
        QCOMPARE(seen.value("release"), QStringLiteral(GOMOKU_VERSION));
        QCOMPARE(seen.value("project_license"), QStringLiteral(GOMOKU_PROJECT_LICENSE));
    }

    // On Wayland the compositor finds the entry, and so the icon, by this name.
    void applicationNamesItsEntry() {
        QCOMPARE(QGuiApplication::desktopFileName(), Text(gomoku::ui::AppId));
    }
};

int main(int argc, char** argv) {
    gomoku::app::GomokuApplication app(argc, argv);
    DesktopFilesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "desktop_files_test.moc"
