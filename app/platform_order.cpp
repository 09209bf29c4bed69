/*
 * Settles in the constructor which platforms to try and in what order; the other methods only read
 * the result. A list named by option or variable is split at its first entry of another kind, that
 * entry still going to platforms_ and the later ones to rest_. With none named, the session's
 * variables decide. From joins both parts again, and NoDisplaySentence words a failure from the
 * kinds and display names kept.
 */
#include "app/platform_order.h"

#include <QLatin1StringView>
#include <QtGlobal>

#include "app/command_line.h"

namespace gomoku::app {

namespace {

QString SystemEnvironment(const char* name) {
    return qEnvironmentVariable(name);
}

// Only the part before the first colon counts, and case matters: "wayland-egl" is Wayland by its
// prefix, "XCB" is Other.
Platform::Kind KindOf(const QString& entry) {
    const QString name = entry.section(u':', 0, 0);
    if (name == u"xcb") {
        return Platform::Kind::X;
    }
    return name.startsWith(u"wayland") ? Platform::Kind::Wayland : Platform::Kind::Other;
}

}  // namespace

PlatformOrder::PlatformOrder(const QStringList& arguments)
    : PlatformOrder(arguments, SystemEnvironment) {}

PlatformOrder::PlatformOrder(const QStringList& arguments, const Environment& environment) {
    xDisplay_ = QtOption(arguments, QLatin1StringView("display"));
    if (xDisplay_.isEmpty()) {
        xDisplay_ = environment("DISPLAY");
    }
    // Kept apart from the member, whose default would hide from the tests below that the variable
    // is unset.
    const QString waylandVariable = environment("WAYLAND_DISPLAY");
    waylandDisplay_ = waylandVariable.isEmpty() ? QStringLiteral("wayland-0") : waylandVariable;

    QString platform = QtOption(arguments, QLatin1StringView("platform"));
    if (platform.isEmpty()) {
        platform = environment("QT_QPA_PLATFORM");
    }
    if (platform.isEmpty()) {
        noneNamed_ = xDisplay_.isEmpty() && waylandVariable.isEmpty();
        const bool waylandSession = environment("XDG_SESSION_TYPE") == u"wayland";
        // On GNOME's Wayland session X comes first, as Qt 5 had it there: mutter draws no title
        // bars for Wayland clients, and those that Qt 6.4 draws instead offer a maximise button
        // whatever the window allows and take the board's outermost pixels as their resize
        // border. Under Xwayland mutter frames the window by its flags.
        gameChose_ = waylandSession && !xDisplay_.isEmpty() &&
                     environment("XDG_CURRENT_DESKTOP")
                         .split(u':')
                         .contains(QLatin1StringView("GNOME"), Qt::CaseInsensitive);
        if (gameChose_) {
            platforms_.append({Platform::Kind::X, QStringLiteral("xcb")});
        }
        if (!waylandVariable.isEmpty() || waylandSession) {
            platforms_.append({Platform::Kind::Wayland, QStringLiteral("wayland")});
        }
        // Skipped where X already went in first. With nothing set, xcb is still added, so this
        // branch never leaves the list empty. With both displays set the order is wayland, xcb.
        if (!gameChose_ && (!xDisplay_.isEmpty() || platforms_.isEmpty())) {
            platforms_.append({Platform::Kind::X, QStringLiteral("xcb")});
        }
        return;
    }
    for (const QString& entry : platform.split(u';', Qt::SkipEmptyParts)) {
        // "xcb;offscreen;wayland" gives the platforms xcb and offscreen, and "wayland" as the
        // rest.
        if (!platforms_.isEmpty() && platforms_.last().kind == Platform::Kind::Other) {
            rest_.append(entry);
        } else {
            platforms_.append({KindOf(entry), entry});
        }
    }
}

// For that list From(1) is "offscreen;wayland"; an index past the platforms gives the rest alone.
QString PlatformOrder::From(qsizetype index) const {
    QStringList entries;
    for (qsizetype i = index; i < platforms_.size(); ++i) {
        entries.append(platforms_[i].entry);
    }
    return (entries + rest_).join(u';');
}

QString PlatformOrder::NoDisplaySentence() const {
    const QString program = QString::fromLatin1(kProgram);
    if (noneNamed_) {
        return QStringLiteral(
                   "%1: no display to show the window on: neither DISPLAY nor WAYLAND_DISPLAY is "
                   "set.")
            .arg(program);
    }
    // Flags, so that "wayland;wayland-egl" names its one display once.
    bool x = false;
    bool wayland = false;
    for (const Platform& platform : platforms_) {
        x = x || platform.kind == Platform::Kind::X;
        wayland = wayland || platform.kind == Platform::Kind::Wayland;
    }
    QStringList missing;
    if (x) {
        missing.append(xDisplay_.isEmpty() ? QStringLiteral("an X display (DISPLAY is not set)")
                                           : QStringLiteral("the display %1").arg(xDisplay_));
    }
    if (wayland) {
        missing.append(QStringLiteral("the Wayland display %1").arg(waylandDisplay_));
    }
    // No X or Wayland entry was listed, as with "offscreen" alone.
    if (missing.isEmpty()) {
        missing.append(QStringLiteral("any display"));
    }
    return QStringLiteral("%1: cannot open %2.").arg(program, missing.join(QStringLiteral(" or ")));
}

}  // namespace gomoku::app
