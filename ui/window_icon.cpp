#include "ui/window_icon.h"

#include <QPixmap>

namespace gomoku::ui {

namespace {

// Compiled in rather than read as a file: a file goes through QImageReader, which loads every
// image format plugin and asks each of them first, some milliseconds of the start-up.
#include "ui/resources/icons/kestrova.xpm"

}  // namespace

QIcon WindowIcon() {
    return QIcon(QPixmap(kestrova_xpm));
}

}  // namespace gomoku::ui
