/*
 * Brings up a headless sway with a virtual pointer, then queries it, commands it and grabs its
 * screen through command-line tools. Start learns display_ and ipc_ from the sockets that appear
 * in sway's runtime folder, and ClientEnvironment passes them on to the pointer, swaymsg and grim.
 * So sway has to be up before anything else is used, and Stop takes things down in the reverse
 * order.
 */
#include "sway_session.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <functional>

namespace gomoku::e2e {

namespace {

// sway refuses to run as root; as root the test runs it as nobody.
constexpr unsigned kNobody = 65534;

// QDir lists sockets only under the System filter. The pattern "wayland-?" allows one character
// after the dash, so wayland-1 matches and its lock file wayland-1.lock does not.
QString SocketIn(const QString& folder, const QString& pattern) {
    const QStringList found = QDir(folder).entryList({pattern}, QDir::System);
    return found.isEmpty() ? QString() : QDir(folder).filePath(found.first());
}

// Searches depth first, a node before its children, and returns the first match. A missing child
// list reads as an empty array, which ends the recursion at the leaves.
std::optional<QJsonObject> FindNode(const QJsonObject& node,
                                    const std::function<bool(const QJsonObject&)>& match) {
    if (match(node)) {
        return node;
    }
    for (const char* children : {"nodes", "floating_nodes"}) {
        for (const QJsonValue& child : node.value(QLatin1String(children)).toArray()) {
            if (std::optional<QJsonObject> found = FindNode(child.toObject(), match)) {
                return found;
            }
        }
    }
    return std::nullopt;
}

}  // namespace

bool SwaySession::Start(int scale, const QString& virtualPointer, QString& error) {
    error = MissingTools({"sway", "swaymsg", "grim"});
    if (!error.isEmpty()) {
        return false;
    }
    runtime_ = std::make_unique<QTemporaryDir>();
    clientRuntime_ = std::make_unique<QTemporaryDir>();
    if (!runtime_->isValid() || !clientRuntime_->isValid()) {
        error = QStringLiteral("cannot make the runtime folders");
        return false;
    }
    QFile config(runtime_->filePath(QStringLiteral("config")));
    if (!config.open(QIODevice::WriteOnly | QIODevice::Text)) {
        error = QStringLiteral("cannot write the sway configuration");
        return false;
    }
    // The resolution is in device pixels: at scale 2 the 1920x1440 output is 960x720 logical
    // pixels.
    config.write(QStringLiteral("xwayland disable\n"
                                "output HEADLESS-1 resolution 1920x1440 scale %1\n"
                                "default_border none\n"
                                "default_floating_border none\n"
                                "focus_follows_mouse no\n")
                     .arg(scale)
                     .toUtf8());
    config.close();
    // A QTemporaryDir is open to its owner only, so without the change of owner sway, running as
    // nobody, could neither read its configuration nor create its sockets here.
    if (geteuid() == 0 &&
        chown(QFile::encodeName(runtime_->path()).constData(), kNobody, kNobody) != 0) {
        error = QStringLiteral("cannot hand the runtime folder to nobody");
        return false;
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Names that belong to a surrounding desktop session; sway must not inherit them.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SWAYSOCK", "I3SOCK"}) {
        env.remove(QLatin1String(name));
    }
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_->path());
    env.insert(QStringLiteral("HOME"), runtime_->path());
    // No screen, graphics card or input device is needed: the output is virtual, pixman draws in
    // software, and wlroots accepts having no input devices.
    env.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
    env.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
    env.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
    sway_.RunAsWhenRoot(kNobody, kNobody);
    if (!sway_.Start(QStringLiteral("sway"), {"-c", config.fileName()}, env, error)) {
        return false;
    }
    // A socket file can exist before sway answers on it, so a get_version reply is required too.
    // Both members are set before Message is called, since it reads them. The condition is also
    // true when sway is no longer running, which is why Running is checked again below.
    const bool up = PollUntil(
        [&] {
            display_ = SocketIn(runtime_->path(), QStringLiteral("wayland-?"));
            ipc_ = SocketIn(runtime_->path(), QStringLiteral("sway-ipc.*.sock"));
            return !sway_.Running() ||
                   (!display_.isEmpty() && !ipc_.isEmpty() && Message({"-t", "get_version"}));
        },
        20'000);
    if (!up || !sway_.Running()) {
        error = sway_.Running() ? QStringLiteral("sway did not come up within 20 s")
                                : QStringLiteral("sway ended at start-up");
        return false;
    }

    if (!pointer_.Start(virtualPointer, {}, ClientEnvironment(), error)) {
        return false;
    }
    // An empty optional differs from any string, so silence, an early end and a different line all
    // count as failure.
    if (pointer_.ReadLine(10'000) != QStringLiteral("ready")) {
        error = QStringLiteral("the virtual pointer did not come up");
        return false;
    }
    return true;
}

// The pointer is a client of sway and goes first; the folders hold the sockets and go last.
void SwaySession::Stop() {
    pointer_.Stop();
    sway_.Stop();
    runtime_.reset();
    clientRuntime_.reset();
}

QProcessEnvironment SwaySession::ClientEnvironment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    // Before Start and after Stop there is no compositor to point to, so only DISPLAY is taken
    // out.
    if (!clientRuntime_) {
        return env;
    }
    // An absolute path: the client's runtime folder is not sway's.
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), display_);
    env.insert(QStringLiteral("SWAYSOCK"), ipc_);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), clientRuntime_->path());
    return env;
}

std::optional<QByteArray> SwaySession::Message(const QStringList& arguments) const {
    return ToolOutput(QStringLiteral("swaymsg"), QStringList{"-s", ipc_} + arguments, 10'000,
                      ClientEnvironment());
}

std::optional<QJsonObject> SwaySession::WindowOf(qint64 pid) const {
    const std::optional<QByteArray> tree = Message({"-t", "get_tree", "--raw"});
    if (!tree) {
        return std::nullopt;
    }
    // Output that is not JSON parses to an empty object, which has no visible window and so gives
    // nothing. A window that the tree marks as not visible is passed over as well.
    return FindNode(QJsonDocument::fromJson(*tree).object(), [pid](const QJsonObject& node) {
        return node.value(QLatin1String("pid")).toInteger() == pid &&
               node.value(QLatin1String("visible")).toBool();
    });
}

QImage SwaySession::Grab(const QRect& area) const {
    // The form grim expects: an area at (10, 20) of 550 by 550 becomes "10,20 550x550", and at
    // scale 2 its image is 1100 pixels wide.
    const QString geometry = QStringLiteral("%1,%2 %3x%4")
                                 .arg(area.x())
                                 .arg(area.y())
                                 .arg(area.width())
                                 .arg(area.height());
    const std::optional<QByteArray> png = ToolOutput(
        QStringLiteral("grim"), {"-t", "png", "-g", geometry, "-"}, 20'000, ClientEnvironment());
    if (!png) {
        return {};
    }
    // One fixed pixel format, whatever the PNG holds; data that cannot be decoded gives a null
    // image.
    return QImage::fromData(*png, "PNG").convertToFormat(QImage::Format_RGB32);
}

// A member that is missing or not a number becomes 0.
QRect JsonRect(const QJsonObject& rect) {
    return {rect.value(QLatin1String("x")).toInt(), rect.value(QLatin1String("y")).toInt(),
            rect.value(QLatin1String("width")).toInt(),
            rect.value(QLatin1String("height")).toInt()};
}

}  // namespace gomoku::e2e
