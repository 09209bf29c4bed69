#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

namespace gomoku::ui {

// Shows one of the program's message boxes, the announcements and the error report, modally,
// with its one button "确定", and returns once the user has closed it. A selectable text can be
// copied.
void ShowMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                    const QString& text, bool selectable = false);

}  // namespace gomoku::ui
