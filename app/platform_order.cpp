#include "app/platform_order.h"

#include <QLatin1StringView>
#include <QtGlobal>

#include "app/command_line.h"

namespace gomoku::app {

namespace {

QString SystemEnvironment(const char* name) {
    return qEnvironmentVariable(name);
}

Platform::Kind KindOf(const QString& spec) {
    const QString name = spec.section(u':', 0, 0);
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
    const QString waylandVariable = environment("WAYLAND_DISPLAY");
    waylandDisplay_ = waylandVariable.isEmpty() ? QStringLiteral("wayland-0") : waylandVariable;

    QString platform = QtOption(arguments, QLatin1StringView("platform"));
    if (platform.isEmpty()) {
        platform = environment("QT_QPA_PLATFORM");
    }
    if (platform.isEmpty()) {
        noneNamed_ = xDisplay_.isEmpty() && waylandVariable.isEmpty();
        if (!waylandVariable.isEmpty() || environment("XDG_SESSION_TYPE") == u"wayland") {
            platforms_.append({Platform::Kind::Wayland, QStringLiteral("wayland")});
        }
        if (!xDisplay_.isEmpty() || platforms_.isEmpty()) {
            platforms_.append({Platform::Kind::X, QStringLiteral("xcb")});
        }
        return;
    }
    for (const QString& spec : platform.split(u';', Qt::SkipEmptyParts)) {
        if (!platforms_.isEmpty() && platforms_.last().kind == Platform::Kind::Other) {
            rest_.append(spec);
        } else {
            platforms_.append({KindOf(spec), spec});
        }
    }
}

QString PlatformOrder::From(qsizetype index) const {
    QStringList specs;
    for (qsizetype i = index; i < platforms_.size(); ++i) {
        specs.append(platforms_[i].spec);
    }
    return (specs + rest_).join(u';');
}

QString PlatformOrder::NoDisplaySentence() const {
    const QString program = QString::fromLatin1(kProgram);
    if (noneNamed_) {
        return QStringLiteral(
                   "%1: no display to show the window on: neither DISPLAY nor WAYLAND_DISPLAY is "
                   "set.")
            .arg(program);
    }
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
    if (missing.isEmpty()) {
        missing.append(QStringLiteral("any display"));
    }
    return QStringLiteral("%1: cannot open %2.").arg(program, missing.join(QStringLiteral(" or ")));
}

}  // namespace gomoku::app
