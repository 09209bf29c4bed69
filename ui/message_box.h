#pragma once

#include <QMessageBox>
#include <QPixmap>
#include <QString>

class QWidget;

namespace gomoku::ui {

// The boxes' icon for an announcement (Information) or an error (Critical), drawn at this
// resolution; none for another kind.
QPixmap BoxIcon(QMessageBox::Icon icon, qreal devicePixelRatio);

// Shows one of the program's message boxes, the announcements and the error report, modally,
// with its one button "确定", and returns once the user has closed it. A selectable text can be
// copied.
void ShowMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                    const QString& text, bool selectable = false);

// Whether an input event of this time (the window system's, in milliseconds) was made before
// the key or click that closed the last box: a click made on the window while a box was open
// must not play once the box has gone. mutter, busy, holds a click on a blocked window until it
// has decided where the click goes, and hands it on after Enter has closed the box.
bool MadeBeforeLastBoxClosed(quint64 timestamp);

}  // namespace gomoku::ui
