#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace gomoku::app {

// One platform that Qt tries, as the platform option names it, with its arguments ("xcb",
// "wayland-egl", "offscreen:size=800x600").
struct Platform {
    enum class Kind { X, Wayland, Other };
    Kind kind;
    QString entry;
};

// The choice of platforms, in the order they are tried (Qt 6.4's): the -platform option, else
// QT_QPA_PLATFORM, each a list separated by ";"; else Wayland where WAYLAND_DISPLAY is set or the
// session is a Wayland one, then X. GNOME's Wayland session alone takes X first (see
// GameChose). Worked out once from the command line and the environment, for the display probe,
// for Qt and for the sentences alike.
class PlatformOrder {
  public:
    using Environment = std::function<QString(const char* name)>;

    explicit PlatformOrder(const QStringList& arguments);
    PlatformOrder(const QStringList& arguments, const Environment& environment);

    // Up to the first platform that needs no display, or that Qt does not know: from there on
    // it is Qt's own business. An X platform without an X display is left out where a Wayland
    // one is tried, as it can open nothing.
    const QList<Platform>& Platforms() const { return platforms_; }

    // The value of Qt's platform option that tries the platforms from this index on, as given.
    QString From(qsizetype index) const;

    // -display, else DISPLAY; empty when neither names one.
    const QString& XDisplay() const { return xDisplay_; }
    // WAYLAND_DISPLAY, else the one that Wayland's library takes.
    const QString& WaylandDisplay() const { return waylandDisplay_; }

    // The one sentence for a start on which none of these displays opened.
    QString NoDisplaySentence() const;

    // True where the order is the game's and not Qt's own: it must then be handed to Qt.
    bool GameChose() const { return gameChose_; }

  private:
    QList<Platform> platforms_;
    QStringList rest_;  // the entries after the platforms, in Qt's list
    QString xDisplay_;
    QString waylandDisplay_;
    bool noneNamed_ = false;
    bool gameChose_ = false;
};

}  // namespace gomoku::app
