#include "app/qt_messages.h"

#include <QByteArrayAlgorithms>
#include <array>
#include <utility>

namespace gomoku::app {

namespace {

// How a row recognises its line, and what it takes from it as the detail.
enum class Test {
    Prefix,                    // the line begins with the text; no detail
    PrefixBracketedReason,     // ... and ends with "(reason)"
    QuotedAfter,               // the text, then a name up to the next '"'
    RestAfterPlatformLibrary,  // the text, in a line that names a platforms folder; the rest
                               // of the line
    WholeLine,                 // the line begins with the text; the whole line
};

struct Row {
    QtMessage meaning;
    const char* category;  // null: any
    std::optional<QtMsgType> type;
    Test test;
    QStringView text;
};

// Qt 6.4's own words.
constexpr std::array kRows{
    // "QThread::start: Thread creation error (Resource temporarily unavailable)"
    Row{QtMessage::ThreadFailed,
        nullptr,
        {},
        Test::PrefixBracketedReason,
        u"QThread::start: Thread creation error"},
    // "The X11 connection broke (error 1). Did the X11 server die?"
    Row{QtMessage::XConnectionBroke, nullptr, {}, Test::Prefix, u"The X11 connection broke"},
    // "The Wayland connection broke. Did the Wayland compositor die?"
    Row{QtMessage::WaylandConnectionBroke,
        nullptr,
        {},
        Test::Prefix,
        u"The Wayland connection broke"},
    // "Could not load the Qt platform plugin "xcb" in "" even though it was found."
    Row{QtMessage::PluginNotLoaded,
        "qt.qpa.plugin",
        {},
        Test::QuotedAfter,
        u"Could not load the Qt platform plugin \""},
    // "Could not find the Qt platform plugin "foo" in """
    Row{QtMessage::PluginNotFound,
        "qt.qpa.plugin",
        {},
        Test::QuotedAfter,
        u"Could not find the Qt platform plugin \""},
    // "could not connect to display :1"
    Row{QtMessage::XDisplayFailed, "qt.qpa.xcb", {}, Test::Prefix, u"could not connect to display"},
    // "Failed to create wl_display (No such file or directory)"
    Row{QtMessage::WaylandDisplayFailed, nullptr, {}, Test::Prefix, u"Failed to create wl_display"},
    // ""/usr/lib/.../platforms/libqxcb.so" cannot load: Cannot load library ...: (reason)"
    Row{QtMessage::LoaderReason, "qt.core.library", QtDebugMsg, Test::RestAfterPlatformLibrary,
        u"cannot load: "},
    // "Available platform plugins are: eglfs, linuxfb, minimal, offscreen, xcb."
    Row{QtMessage::PlatformList, nullptr, {}, Test::WholeLine, u"Available platform plugins are:"},
};

std::optional<QString> Detail(const Row& row, QStringView message) {
    switch (row.test) {
        case Test::Prefix:
            if (message.startsWith(row.text)) {
                return QString();
            }
            break;
        case Test::PrefixBracketedReason:
            if (message.startsWith(row.text)) {
                const qsizetype open = message.lastIndexOf(u'(');
                if (open < 0 || !message.endsWith(u')')) {
                    return QString();
                }
                return message.mid(open + 1, message.size() - open - 2).toString();
            }
            break;
        case Test::QuotedAfter: {
            const qsizetype start = message.indexOf(row.text);
            if (start >= 0) {
                const qsizetype from = start + row.text.size();
                const qsizetype to = message.indexOf(u'"', from);
                if (to > from) {
                    return message.mid(from, to - from).toString();
                }
            }
            break;
        }
        case Test::RestAfterPlatformLibrary: {
            const qsizetype start = message.indexOf(row.text);
            if (start >= 0 && message.contains(u"/platforms/")) {
                return message.mid(start + row.text.size()).toString();
            }
            break;
        }
        case Test::WholeLine:
            if (message.startsWith(row.text)) {
                return message.toString();
            }
            break;
    }
    return std::nullopt;
}

}  // namespace

std::optional<QtMessageMatch> MatchQtMessage(QtMsgType type, const char* category,
                                             QStringView message) {
    for (const Row& row : kRows) {
        if ((row.category != nullptr && qstrcmp(row.category, category) != 0) ||
            (row.type && *row.type != type)) {
            continue;
        }
        if (std::optional<QString> detail = Detail(row, message)) {
            return QtMessageMatch{row.meaning, *std::move(detail)};
        }
    }
    return std::nullopt;
}

}  // namespace gomoku::app
