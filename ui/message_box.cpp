#include "ui/message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>

#include "ui/ui_texts.h"

namespace gomoku::ui {

namespace {

// Room for the whole title in a window manager's title bar: the title in a bold face a size
// larger than ours, beside the bar's icon and buttons.
int TitleBarWidth(const QString& title) {
    QFont font = QApplication::font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.25);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(title) + 5 * metrics.height();
}

}  // namespace

void ShowMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                    const QString& text) {
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    // Set here rather than translated: Qt's text follows the locale and the desktop's platform
    // theme, and every text of the game is Chinese on every desktop.
    box.button(QMessageBox::Ok)->setText(Text(OkText));
    // The box sizes itself to its layout when shown, so the width goes into the layout.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        grid->addItem(new QSpacerItem(TitleBarWidth(title), 0, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    box.exec();
}

}  // namespace gomoku::ui
