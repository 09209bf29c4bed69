#include "app/gomoku_application.h"

#include <QDesktopServices>
#include <QLatin1StringView>
#include <exception>

#include "app/browser_launcher.h"
#include "app/font_warm_up.h"
#include "ui/build_settings.h"
#include "ui/error_report.h"
#include "ui/ui_font.h"
#include "ui/ui_texts.h"
#include "ui/window_icon.h"

namespace gomoku::app {

namespace {

constexpr const char* kSchemes[] = {"https", "http"};

}  // namespace

GomokuApplication::GomokuApplication(int& argc, char** argv, FontWarmUp* fonts)
    : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("kestrova-gomoku"));
    // Lets a Wayland compositor find the menu entry, and with it the icon, for the window.
    setDesktopFileName(ui::Text(ui::AppId));
    setWindowIcon(ui::WindowIcon());
    if (fonts != nullptr) {
        fonts->Wait();
    }
    setFont(ui::UiFont(font()));
    // The home page opens through it, so that a failure is reported; the game goes on meanwhile.
    auto* launcher = new BrowserLauncher(this);
    // Queued: the box is not opened inside the process's own notification.
    connect(launcher, &BrowserLauncher::Failed, this, &ui::ShowOpenUrlFailure,
            Qt::QueuedConnection);
    for (const char* scheme : kSchemes) {
        QDesktopServices::setUrlHandler(QLatin1StringView(scheme), launcher, "Open");
    }
}

GomokuApplication::~GomokuApplication() {
    for (const char* scheme : kSchemes) {
        QDesktopServices::unsetUrlHandler(QLatin1StringView(scheme));
    }
}

bool GomokuApplication::notify(QObject* receiver, QEvent* event) {
    // The last resort: handlers catch their own errors, since an exception must not unwind
    // through Qt's frames.
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ui::ShowException(error);
        return false;
    }
}

}  // namespace gomoku::app
