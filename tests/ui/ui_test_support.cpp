/*
 * Lets tests of the window run unattended. A timer polls for an open modal message box, records
 * it, hands it to the test's callback and closes it, while web addresses land in a list.
 * MakeShownForm gives a window once it is exposed, or null after five seconds.
 */
#include "ui_test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>

#include "game/random_source.h"
#include "ui/message_box.h"

namespace gomoku::uitest {

BoxCloser::BoxCloser(std::function<void(QMessageBox&)> whileOpen)
    : whileOpen_(std::move(whileOpen)) {
    connect(&timer_, &QTimer::timeout, this, &BoxCloser::Poll);
    // The timer also fires inside a box's own event loop, so a box is closed while its opener
    // still waits in exec().
    timer_.start(1);
}

void BoxCloser::Poll() {
    // whileOpen may itself spin an event loop; one box at a time.
    if (busy_) {
        return;
    }
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) {
        return;
    }
    busy_ = true;
    // The program's boxes carry their own picture of the kind.
    QMessageBox::Icon icon = box->icon();
    // The picture tells the kind only where it equals BoxIcon's pixels at its own ratio; otherwise
    // box->icon() stands.
    for (const QMessageBox::Icon kind : {QMessageBox::Information, QMessageBox::Critical}) {
        const QPixmap shown = box->iconPixmap();
        if (!shown.isNull() &&
            shown.toImage() == gomoku::ui::BoxIcon(kind, shown.devicePixelRatio()).toImage()) {
            icon = kind;
        }
    }
    seen_.append({box->windowTitle(), box->text(), icon, box->standardButtons()});
    if (whileOpen_) {
        whileOpen_(*box);
    }
    if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
        ok->click();
    } else {
        box->reject();
    }
    busy_ = false;
}

UrlSink::UrlSink() {
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "Open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "Open");
}

// Handlers are set for the whole process, so a sink that goes also removes those a later sink has
// set.
UrlSink::~UrlSink() {
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
}

std::unique_ptr<TMainForm> MakeShownForm(std::uint64_t seed) {
    auto form = std::make_unique<TMainForm>(
        [seed] { return std::make_unique<gomoku::SeededRandom>(seed); });
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get(), 5000)) {
        return nullptr;
    }
    return form;
}

}  // namespace gomoku::uitest
