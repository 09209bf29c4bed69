// Makes the icon theme's pictures at build time: the program's own 32 x 32 picture as a
// palette PNG, and renderings of the scalable icon at any other size.
//   render_icon picture.xpm out.png
//   render_icon icon.svg SIZE out.png
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <QSvgRenderer>
#include <cstdio>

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

int RenderScalable(const QString& in, int size, const QString& out) {
    QSvgRenderer renderer(in);
    if (!renderer.isValid()) {
        return Fail("cannot read", in);
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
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
