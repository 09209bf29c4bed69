#pragma once

#include <QObject>
#include <QUrl>

namespace gomoku::app {

// Opens web addresses in the desktop's browser through xdg-open, and says when it could not:
// xdg-open was not found, or it failed (no browser, none that starts). QDesktopServices only
// starts it and never learns its outcome.
class BrowserLauncher final : public QObject {
    Q_OBJECT

  public:
    explicit BrowserLauncher(QObject* parent = nullptr);
    // An xdg-open still waiting on its browser is left to run, and so is the browser.
    ~BrowserLauncher() override;

  public slots:
    // A handler for QDesktopServices::setUrlHandler.
    void Open(const QUrl& url);

  signals:
    void Failed(const QUrl& url);
};

}  // namespace gomoku::app
