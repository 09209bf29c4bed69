#include "ui/message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputEvent>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPixmapCache>
#include <QScreen>
#include <QTimer>
#include <optional>
#include <utility>

#include "ui/box_keeper.h"
#include "ui/ui_texts.h"

namespace gomoku::ui {

namespace {

// Room for the whole title in a window manager's title bar: the title in a bold face a size
// larger than ours, with the " <2>" that kwin adds to a title that another window has already,
// beside the bar's icon and buttons.
int TitleBarWidth(const QString& title) {
    // The installed family's bold face, which is near enough to a title bar's font; the
    // window's own face has no bold.
    QFont font = QApplication::font();
    font.setFamilies({Text(UiFontFamily)});
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.25);
    // Every box has the same title: measured once, not shaped again for each box. Measured
    // anew for another font, title or resolution of the primary screen, which the metrics
    // follow.
    static QString measuredKey;
    static int measuredWidth = 0;
    const QScreen* screen = QGuiApplication::primaryScreen();
    QString key = font.key() + QLatin1Char('\n') +
                  QString::number(screen != nullptr ? screen->logicalDotsPerInchY() : 0.0) +
                  QLatin1Char('\n') + title;
    if (key != measuredKey) {
        const QFontMetrics metrics(font);
        measuredWidth =
            metrics.horizontalAdvance(title + QStringLiteral(" <2>")) + 6 * metrics.height();
        measuredKey = std::move(key);
    }
    return measuredWidth;
}

// The icon of a kind at a resolution, drawn for the first box that shows it and kept by Qt's
// pixmap cache for the boxes after it.
QPixmap KeptBoxIcon(QMessageBox::Icon icon, qreal devicePixelRatio) {
    const QString key = QStringLiteral("kestrova-box-icon-%1-%2")
                            .arg(static_cast<int>(icon))
                            .arg(devicePixelRatio, 0, 'g', 17);
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        picture = BoxIcon(icon, devicePixelRatio);
        QPixmapCache::insert(key, picture);
    }
    return picture;
}

// The time of the key or click that closed the last box, where the window system gave one.
std::optional<quint32> lastClosingInput;

// A box at least as wide as its title bar needs. QMessageBox sets its own fixed size whenever
// it lays itself out, from its contents and a narrow estimate of the title's width.
class TitledBox final : public QMessageBox {
  public:
    // Made without a standard icon: the style's would be looked up and scaled only to be
    // replaced by the box's own picture, which leaves the icon property NoIcon either way.
    TitledBox(const QString& title, const QString& text, QWidget* parent)
        : QMessageBox(NoIcon, title, text, QMessageBox::Ok, parent), width_(TitleBarWidth(title)) {
        // The key or click that closes it is one the box or its button takes.
        installEventFilter(this);
        button(QMessageBox::Ok)->installEventFilter(this);
        // A button hides the box without done(): the keeper is told first, while the box still
        // has the keys to pass on.
        connect(this, &QMessageBox::buttonClicked, this, [this] {
            if (keeper_ != nullptr) {
                keeper_->Release();
            }
        });
    }

    void Keep(BoxKeeper& keeper) { keeper_ = &keeper; }

    // The last key or click that the box or its button took: the one that closed it, once it
    // has gone.
    std::optional<quint32> LastInput() const { return lastInput_; }

    void done(int result) override {
        if (keeper_ != nullptr) {
            keeper_->Release();
        }
        QMessageBox::done(result);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
                if (const quint64 time = static_cast<QInputEvent*>(event)->timestamp(); time != 0) {
                    lastInput_ = static_cast<quint32>(time);
                }
                break;
            default:
                break;
        }
        return QMessageBox::eventFilter(watched, event);
    }

    bool event(QEvent* event) override {
        if (event->type() == QEvent::Show) {
            // The button row spans the box: at this width, the size that QMessageBox gives
            // itself whenever it lays itself out is wide enough. Widened after each layout
            // instead, a shown box was resized twice per layout, and a window manager that
            // answered one of those late (openbox under load) put it in the screen's corner.
            if (auto* row = findChild<QDialogButtonBox*>(); row != nullptr && layout() != nullptr) {
                const QMargins margins = layout()->contentsMargins();
                row->setMinimumWidth(width_ - margins.left() - margins.right());
            }
        }
        return QMessageBox::event(event);
    }

  private:
    int width_;
    BoxKeeper* keeper_ = nullptr;
    std::optional<quint32> lastInput_;
};

}  // namespace

QPixmap BoxIcon(QMessageBox::Icon icon, qreal devicePixelRatio) {
    if (icon != QMessageBox::Information && icon != QMessageBox::Critical) {
        return {};
    }
    constexpr int kSize = 32;
    QPixmap picture(QSize(kSize, kSize) * devicePixelRatio);
    picture.setDevicePixelRatio(devicePixelRatio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor shadow(0, 0, 0, 70);
    if (icon == QMessageBox::Critical) {
        // A red disc with a white cross, over its shadow.
        painter.setPen(Qt::NoPen);
        painter.setBrush(shadow);
        painter.drawEllipse(QPointF(17, 17), 13.5, 13.5);
        painter.setBrush(QColor(230, 0, 0));
        painter.drawEllipse(QPointF(15, 15), 13.5, 13.5);
        painter.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(10, 10), QPointF(20, 20));
        painter.drawLine(QPointF(20, 10), QPointF(10, 20));
    } else {
        // A speech bubble with a blue "i".
        QPainterPath bubble;
        bubble.addEllipse(QRectF(2, 1.5, 27, 23));
        QPainterPath tail;
        tail.moveTo(7, 19);
        tail.lineTo(5, 30.5);
        tail.lineTo(15, 23.5);
        tail.closeSubpath();
        bubble = bubble.united(tail);
        painter.setPen(Qt::NoPen);
        painter.setBrush(shadow);
        painter.drawPath(bubble.translated(1.5, 1.5));
        painter.setPen(QPen(QColor(60, 60, 60), 1.5));
        painter.setBrush(Qt::white);
        painter.drawPath(bubble);
        const QColor blue(20, 50, 200);
        painter.setPen(Qt::NoPen);
        painter.setBrush(blue);
        painter.drawEllipse(QPointF(15.5, 6.8), 2.3, 2.3);
        painter.drawRect(QRectF(13.6, 10.5, 3.8, 9));
        painter.drawRect(QRectF(11.8, 18.5, 7.4, 2.4));
        painter.drawRect(QRectF(12.4, 10.5, 2, 1.8));
    }
    return picture;
}

void ShowMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                    const QString& text, bool selectable) {
    TitledBox box(title, text, parent);
    // Set here rather than translated: Qt's text follows the locale and the desktop's platform
    // theme, and every text of the game is Chinese on every desktop.
    box.button(QMessageBox::Ok)->setText(Text(OkText));
    // Drawn at the resolution of the screen that the box opens on, its parent's: the style's
    // pictures are 32 pixels only.
    box.setIconPixmap(KeptBoxIcon(
        icon, parent != nullptr ? parent->devicePixelRatioF() : qApp->devicePixelRatio()));
    if (selectable) {
        // Once shown: applying the skin's style on the way resets the flags to the style's.
        QTimer::singleShot(0, &box, [&box] {
            box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        });
    }
    BoxKeeper keeper(box);
    box.Keep(keeper);
    do {
        box.exec();
    } while (keeper.TakeShownAnew() && box.isVisible());
    if (const std::optional<quint32> closing = box.LastInput()) {
        lastClosingInput = closing;
    }
}

bool MadeBeforeLastBoxClosed(quint64 timestamp) {
    if (!lastClosingInput || timestamp == 0) {
        return false;
    }
    // The window system's times are 32-bit milliseconds that wrap around.
    return static_cast<qint32>(static_cast<quint32>(timestamp) - *lastClosingInput) < 0;
}

}  // namespace gomoku::ui
