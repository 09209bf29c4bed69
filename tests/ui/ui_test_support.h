#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <cstdint>
#include <functional>
#include <memory>

#include "ui/gomoku_application.h"
#include "ui/main_form.h"
#include "ui/ui_texts.h"

namespace gomoku::uitest {

// What a test saw of one message box.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

// While it lives, every modal message box is recorded and closed with its OK button, so that a
// test never waits on a box. whileOpen runs first, with the box still open.
class BoxCloser final : public QObject {
  public:
    explicit BoxCloser(std::function<void(QMessageBox&)> whileOpen = {});

    const QList<SeenBox>& Seen() const { return seen_; }
    void Clear() { seen_.clear(); }

  private:
    void Poll();

    std::function<void(QMessageBox&)> whileOpen_;
    QList<SeenBox> seen_;
    QTimer timer_;
    bool busy_ = false;
};

// While it lives, the desktop's http and https addresses come here instead of to a browser.
class UrlSink final : public QObject {
    Q_OBJECT

  public:
    UrlSink();
    ~UrlSink() override;

    QList<QUrl> urls;

  public slots:
    void Open(const QUrl& url) { urls.append(url); }
};

// A shown, exposed window whose game draws from a generator with a fixed seed.
std::unique_ptr<TMainForm> MakeShownForm(std::uint64_t seed);

// The application as the program sets it up, then the Qt Test run.
template <typename Test>
int RunUiTest(int argc, char** argv) {
    ui::GomokuApplication app(argc, argv);
    app.setApplicationDisplayName(ui::Text(ui::AppTitle));
    Test test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace gomoku::uitest
