// Makes the icon theme's pictures at build time: the program's own 32 x 32 picture as a
// palette PNG, and renderings of the scalable icon at any other size.
//   render_icon picture.xpm out.png
//   render_icon icon.svg SIZE out.png
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <cmath>
#include <cstdio>
#include <optional>

namespace {

int Fail(const char* what, const QString& file) {
    std::fprintf(stderr, "render_icon: %s: %s\n", what, qPrintable(file));
    return 1;
}

// Indexed colour keeps the picture what it is: a handful of colours and a transparent edge.
int ConvertPicture(const QString& in, const QString& out) {
    const QImage picture(in);
    if (picture.isNull()) {
        return Fail("cannot read", in);
    }
    const QImage indexed =
        picture.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    if (indexed.colorCount() > 16) {
        return Fail("more than 16 colours", in);
    }
    return indexed.save(out, "PNG") ? 0 : Fail("cannot write", out);
}

// The drawn pieces of the icon, in drawing order: every element outside <defs> that has no
// element inside it; a group only holds pieces. Each must have an id, by which it is drawn alone;
// none is empty, as is seen when the list is not.
std::optional<QStringList> Pieces(const QString& in) {
    QFile file(in);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QXmlStreamReader xml(&file);
    QStringList pieces;
    int depth = 0;      // elements open, the <svg> root at 1
    int defsDepth = 0;  // depth of the open <defs>, 0 outside
    QString leafId;     // id of the element opened last, while nothing is opened inside it
    bool leafOpen = false;
    bool unnamed = false;
    const QStringList notDrawn{"title", "desc", "metadata"};
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (defsDepth == 0 && xml.name() == u"defs") {
                defsDepth = depth;
            }
            leafOpen = depth > 1 && defsDepth == 0 && !notDrawn.contains(xml.name().toString());
            leafId = xml.attributes().value("id").toString();
        } else if (token == QXmlStreamReader::EndElement) {
            if (leafOpen) {
                unnamed = unnamed || leafId.isEmpty();
                pieces.append(leafId);
                leafOpen = false;
            }
            if (depth == defsDepth) {
                defsDepth = 0;
            }
            --depth;
        }
    }
    if (xml.hasError() || unnamed || pieces.isEmpty()) {
        return std::nullopt;
    }
    return pieces;
}

// A box of the drawing in pixels of the picture, its edges on whole pixels and at least one
// pixel wide, so that the piece drawn into it has no half-covered edge.
QRectF OnPixels(const QRectF& box, qreal scale) {
    const qreal left = std::round(box.left() * scale);
    const qreal top = std::round(box.top() * scale);
    const qreal right = std::max(left + 1, std::round(box.right() * scale));
    const qreal bottom = std::max(top + 1, std::round(box.bottom() * scale));
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

int RenderScalable(const QString& in, int size, const QString& out) {
    QSvgRenderer renderer(in);
    const std::optional<QStringList> pieces = Pieces(in);
    if (!renderer.isValid() || !pieces) {
        return Fail("cannot read, or a drawn element without an id in", in);
    }
    const QRectF view = renderer.viewBoxF();
    const qreal scale = size / view.width();
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        for (const QString& id : *pieces) {
            const QRectF box = renderer.transformForElement(id)
                                   .mapRect(renderer.boundsOnElement(id))
                                   .translated(-view.topLeft());
            renderer.render(&painter, id, OnPixels(box, scale));
        }
    }
    return image.convertToFormat(QImage::Format_ARGB32).save(out, "PNG")
               ? 0
               : Fail("cannot write", out);
}

}  // namespace

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 0; i < argc; ++i) {
        args.append(QString::fromLocal8Bit(argv[i]));
    }
    if (args.size() == 3) {
        return ConvertPicture(args[1], args[2]);
    }
    bool ok = false;
    const int size = args.size() == 4 ? args[2].toInt(&ok) : 0;
    if (!ok || size < 16 || size > 1024) {
        std::fprintf(stderr,
                     "usage: render_icon picture.xpm out.png\n"
                     "       render_icon icon.svg SIZE out.png\n");
        return 2;
    }
    return RenderScalable(args[1], size, args[3]);
}
