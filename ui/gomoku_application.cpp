#include "ui/gomoku_application.h"

#include <QDesktopServices>
#include <QFont>
#include <QIcon>
#include <QMainWindow>
#include <QStringList>

#include "ui/browser_launcher.h"
#include "ui/build_settings.h"
#include "ui/message_box.h"
#include "ui/ui_texts.h"

namespace gomoku::ui {

namespace {

// The window that a box belongs to: without one it is not kept above the window it blocks.
QWidget* BoxParent() {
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

GomokuApplication::GomokuApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("kestrova-gomoku"));
    // Lets a Wayland compositor find the menu entry, and with it the icon, for the window.
    setDesktopFileName(Text(AppId));
    setWindowIcon(QIcon(QStringLiteral(":/icons/kestrova.xpm")));
    QFont uiFont = font();
    uiFont.setFamilies({Text(UiFontFamily)});
    setFont(uiFont);
    // The home page opens through it, so that a failure is reported; the game goes on meanwhile.
    auto* launcher = new BrowserLauncher(this);
    // Queued: the box is not opened inside the process's own notification.
    connect(launcher, &BrowserLauncher::Failed, this, &GomokuApplication::ShowOpenUrlFailure,
            Qt::QueuedConnection);
    for (const char* scheme : {"https", "http"}) {
        QDesktopServices::setUrlHandler(QLatin1String(scheme), launcher, "Open");
    }
}

bool GomokuApplication::notify(QObject* receiver, QEvent* event) {
    // The last resort: handlers catch their own errors, since an exception must not unwind
    // through Qt's frames.
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowException(error);
        return false;
    }
}

void GomokuApplication::ShowException(const std::exception& error) {
    QString message = QString::fromUtf8(error.what());
    if (!message.endsWith(u'.')) {
        message += u'.';
    }
    ShowMessageBox(BoxParent(), QMessageBox::Critical, applicationDisplayName(), message);
}

void GomokuApplication::ShowOpenUrlFailure(const QUrl& url) {
    ShowMessageBox(BoxParent(), QMessageBox::Critical, applicationDisplayName(),
                   Text(OpenUrlFailedText) + u'\n' + url.toDisplayString(), true);
}

}  // namespace gomoku::ui
