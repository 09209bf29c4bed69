/*
 * Turns an exception or an address that failed to open into a critical message box, with the
 * active window or else a visible main window as its parent.
 */
#include "ui/error_report.h"

#include <QApplication>
#include <QMainWindow>
#include <QString>
#include <QUrl>
#include <QWidget>

#include "ui/message_box.h"
#include "ui/ui_texts.h"

namespace gomoku::ui {

namespace {

// The window that a box belongs to: without one it is not kept above the window it blocks.
QWidget* BoxParent() {
    // Null while another program has the focus, hence the search below.
    if (QWidget* active = QApplication::activeWindow()) {
        return active;
    }
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && qobject_cast<QMainWindow*>(window) != nullptr) {
            return window;
        }
    }
    return nullptr;
}

}  // namespace

void ShowException(const std::exception& error) {
    QString message = QString::fromUtf8(error.what());
    // "Disk full" gains a stop, "Disk full." stays as it is, and an empty text becomes a lone
    // stop.
    if (!message.endsWith(u'.')) {
        message += u'.';
    }
    ShowMessageBox(BoxParent(), QMessageBox::Critical, QApplication::applicationDisplayName(),
                   message);
}

void ShowOpenUrlFailure(const QUrl& url) {
    // toDisplayString drops any password from the address.
    ShowMessageBox(BoxParent(), QMessageBox::Critical, QApplication::applicationDisplayName(),
                   Text(OpenUrlFailedText) + u'\n' + url.toDisplayString(), true);
}

}  // namespace gomoku::ui
