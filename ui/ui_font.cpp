#include "ui/ui_font.h"

#include <QFontDatabase>
#include <QStringList>

#include "ui/ui_texts.h"

namespace gomoku::ui {

QFont UiFont(QFont base) {
    // Registered once for the process; a face that cannot be read leaves the installed family
    // to draw everything, as it would without the built-in face.
    static const bool registered =
        QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/kestrova-gomoku-ui.otf")) >= 0;
    QStringList families{Text(UiFontFamily)};
    if (registered) {
        families.prepend(Text(UiFaceFamily));
    }
    base.setFamilies(families);
    return base;
}

}  // namespace gomoku::ui
