#include "ui/start_up.h"

#include <dlfcn.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>
#include <QByteArray>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDBusConnection>
#include <QList>
#include <QLoggingCategory>
#include <QtGlobal>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "ui/build_settings.h"

namespace gomoku::ui {

namespace {

constexpr char kProgram[] = "kestrova-gomoku";

QStringList Arguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    return arguments;
}

// The value of one of Qt's own options (-name value, or --name value), the last one given.
QString QtOption(const QStringList& arguments, QLatin1StringView name) {
    QString value;
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        QStringView argument = arguments[i];
        if (argument.startsWith(u"--")) {
            argument = argument.mid(1);
        }
        if (argument.startsWith(u'-') && argument.mid(1) == name) {
            value = arguments[++i];
        }
    }
    return value;
}

QString Environment(const char* name) {
    return qEnvironmentVariable(name);
}

// Qt's lines while the application object is made: held back, since a fatal failure ends the
// program with one sentence of its own instead. The file, function and category stay null
// where Qt gave none, so that they are handed on as Qt would print them.
struct HeldMessage {
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString message;
};

const char* OrNull(const QByteArray& text) {
    return text.isNull() ? nullptr : text.constData();
}

QByteArray Copy(const char* text) {
    return text == nullptr ? QByteArray() : QByteArray(text);
}

// Qt may log from its own threads too, such as the X event reader.
std::mutex heldLock;
bool holding = false;
QList<HeldMessage> held;
// The platform plugins that the loader could not load, with its reason, in Qt's words.
QStringList loaderLines;
QtMessageHandler previousHandler = nullptr;
// Made ready before Qt runs, so that the paths that end the program only write them.
QByteArray noDisplaySentence;
QByteArray lostXSentence;
QByteArray lostWaylandSentence;

// The library loader's debug lines name the reason that a plugin does not load; they are
// turned on while the application object is made, and kept to ourselves unless asked for.
constexpr char kLibraryCategory[] = "qt.core.library";
QLoggingCategory::CategoryFilter previousFilter = nullptr;
std::atomic<bool> libraryDebugAsked = false;

void LibraryDebugFilter(QLoggingCategory* category) {
    if (previousFilter != nullptr) {
        previousFilter(category);
    }
    if (qstrcmp(category->categoryName(), kLibraryCategory) == 0) {
        libraryDebugAsked = category->isDebugEnabled();
        category->setEnabled(QtDebugMsg, true);
    }
}

std::atomic_flag ending = ATOMIC_FLAG_INIT;

[[noreturn]] void End(const QByteArray& text) {
    // Two threads may see the display go at once (Wayland's event reader and the main thread):
    // the first says so, the other waits for the end.
    if (ending.test_and_set()) {
        for (;;) {
            pause();
        }
    }
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stderr);
    std::fflush(stderr);
    // Qt is half made, or its display is gone: nothing of it may run any more, its exit
    // handlers included.
    _exit(1);
}

QByteArray Line(const QString& text) {
    return text.toLocal8Bit() + '\n';
}

void Say(const QString& sentence) {
    const QByteArray text = Line(sentence);
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stderr);
}

QString ThreadSentence(const QString& reason) {
    return reason.isEmpty()
               ? QStringLiteral("%1: cannot start a thread.").arg(QLatin1StringView(kProgram))
               : QStringLiteral("%1: cannot start a thread: %2.")
                     .arg(QLatin1StringView(kProgram), reason);
}

// Qt names the reason in brackets at the end: "QThread::start: Thread creation error (...)".
QString BracketedReason(const QString& message) {
    const qsizetype open = message.lastIndexOf(u'(');
    if (open < 0 || !message.endsWith(u')')) {
        return {};
    }
    return message.mid(open + 1, message.size() - open - 2);
}

QString Quoted(const QString& message, QStringView after) {
    const qsizetype start = message.indexOf(after);
    if (start < 0) {
        return {};
    }
    const qsizetype from = start + after.size();
    const qsizetype to = message.indexOf(u'"', from);
    return to < 0 ? QString() : message.mid(from, to - from);
}

QString Names(const QStringList& names) {
    if (names.size() < 2) {
        return names.join(QString());
    }
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") +
           names.last();
}

// What Qt's fatal error while the application object was made means, from the lines before
// it: a display that did not open keeps its one sentence; a platform plugin that did not load,
// or is not there, is named, followed by the loader's reason and Qt's list of the platforms
// that there are; anything else is said as Qt says it.
QByteArray FatalReport(const QString& fatal) {
    QStringList unloaded;
    QStringList missing;
    bool xDisplayFailed = false;
    bool waylandDisplayFailed = false;
    QStringList loader;
    {
        const std::lock_guard lock(heldLock);
        for (const HeldMessage& m : held) {
            if (m.category == "qt.qpa.plugin") {
                const QString name = Quoted(m.message, u"Could not load the Qt platform plugin \"");
                if (!name.isEmpty()) {
                    unloaded.append(name);
                }
                const QString absent =
                    Quoted(m.message, u"Could not find the Qt platform plugin \"");
                if (!absent.isEmpty()) {
                    missing.append(absent);
                }
            } else if (m.category == "qt.qpa.xcb" &&
                       m.message.startsWith(u"could not connect to display")) {
                xDisplayFailed = true;
            } else if (m.message.startsWith(u"Failed to create wl_display")) {
                waylandDisplayFailed = true;
            }
        }
        loader = loaderLines;
    }
    QStringList broken;
    for (const QString& name : unloaded) {
        const bool display = (name == u"xcb" && xDisplayFailed) ||
                             (name.startsWith(u"wayland") && waylandDisplayFailed);
        if (!display && !broken.contains(name)) {
            broken.append(name);
        }
    }
    if (broken.isEmpty() && missing.isEmpty() && !unloaded.isEmpty()) {
        return noDisplaySentence;
    }
    QString available;
    for (const QString& line : fatal.split(u'\n')) {
        if (line.startsWith(u"Available platform plugins are:")) {
            available = line;
        }
    }
    if (broken.isEmpty() && missing.isEmpty()) {
        QByteArray report = Line(QStringLiteral("%1: Qt could not set up the application.")
                                     .arg(QLatin1StringView(kProgram)));
        for (const QString& line : fatal.split(u'\n', Qt::SkipEmptyParts)) {
            report += Line(line);
        }
        return report;
    }
    QStringList parts;
    if (!missing.isEmpty()) {
        parts.append(QStringLiteral("there is no Qt platform plugin %1").arg(Names(missing)));
    }
    if (!broken.isEmpty()) {
        parts.append((broken.size() == 1 ? QStringLiteral("the Qt platform plugin %1 could not "
                                                          "be loaded")
                                         : QStringLiteral("the Qt platform plugins %1 could not "
                                                          "be loaded"))
                         .arg(Names(broken)));
    }
    QByteArray report = Line(QStringLiteral("%1: %2.").arg(QLatin1StringView(kProgram),
                                                           parts.join(QStringLiteral(", and "))));
    for (const QString& line : loader) {
        report += Line(line);
    }
    if (!available.isEmpty()) {
        report += Line(available);
    }
    return report;
}

void HandleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // Qt waits for a thread that did not start, for ever (the D-Bus connection, the X event
    // reader): the program cannot go on.
    if (message.startsWith(u"QThread::start: Thread creation error")) {
        End(Line(ThreadSentence(BracketedReason(message))));
    }
    // Qt is about to leave on its own, in its own words and without cleaning up.
    if (message.startsWith(u"The X11 connection broke")) {
        End(lostXSentence);
    }
    if (message.startsWith(u"The Wayland connection broke")) {
        End(lostWaylandSentence);
    }
    bool fatalWhileMade = false;
    {
        const std::lock_guard lock(heldLock);
        if (holding && type == QtFatalMsg) {
            fatalWhileMade = true;
        } else if (holding) {
            if (qstrcmp(context.category, kLibraryCategory) == 0 && type == QtDebugMsg) {
                // "<plugin>" cannot load: Cannot load library <plugin>: (<reason>)
                const qsizetype reason = message.indexOf(u"cannot load: ");
                if (reason >= 0 && message.contains(u"/platforms/")) {
                    loaderLines.append(message.mid(reason + 13));
                }
                if (!libraryDebugAsked) {
                    return;
                }
            }
            held.append({type, Copy(context.file), Copy(context.function), Copy(context.category),
                         context.line, message});
            return;
        }
    }
    if (fatalWhileMade) {
        End(FatalReport(message));
    }
    previousHandler(type, context, message);
}

// Set by PreferXOnGnomeWayland: the session's own choice, not to be handed on to the browser.
bool platformOurs = false;

// On GNOME's Wayland session the game takes Xwayland first, as Qt 5 did there: mutter draws no
// title bars for Wayland clients, and the ones that Qt draws instead offer a maximise button
// whatever the window allows, and take the board's outermost pixels as their resize border.
// Under X, mutter frames the window by its flags. Wayland stays second, for a session without
// Xwayland. An explicit -platform or QT_QPA_PLATFORM is followed as it is.
void PreferXOnGnomeWayland(const QStringList& arguments) {
    if (!QtOption(arguments, QLatin1StringView("platform")).isEmpty() ||
        !Environment("QT_QPA_PLATFORM").isEmpty() || Environment("DISPLAY").isEmpty() ||
        Environment("XDG_SESSION_TYPE") != u"wayland") {
        return;
    }
    const QStringList desktops = Environment("XDG_CURRENT_DESKTOP").split(u':');
    if (desktops.contains(QLatin1StringView("GNOME"), Qt::CaseInsensitive)) {
        qputenv("QT_QPA_PLATFORM", "xcb;wayland");
        platformOurs = true;
    }
}

// Qt's choice of platforms, in the order it tries them, as far as they need a display.
QStringList PlatformOrder(const QStringList& arguments) {
    QString platform = QtOption(arguments, QLatin1StringView("platform"));
    if (platform.isEmpty()) {
        platform = Environment("QT_QPA_PLATFORM");
    }
    QStringList order;
    if (platform.isEmpty()) {
        if (!Environment("WAYLAND_DISPLAY").isEmpty() ||
            Environment("XDG_SESSION_TYPE") == u"wayland") {
            order.append(QStringLiteral("wayland"));
        }
        order.append(QStringLiteral("xcb"));
        return order;
    }
    for (const QString& candidate : platform.split(u';', Qt::SkipEmptyParts)) {
        const QString name = candidate.section(u':', 0, 0);
        if (name == u"xcb" || name.startsWith(u"wayland")) {
            order.append(name.startsWith(u"wayland") ? QStringLiteral("wayland") : name);
        } else {
            // A platform without a display (offscreen, vnc, ...), or none Qt knows: Qt's
            // own business from here.
            break;
        }
    }
    return order;
}

// Whether the display takes a connection and answers its first request. A display that is not
// there at all fails at once; one whose socket takes the connection but never answers keeps
// the caller waiting for ever. The libraries are the ones that Qt's plugins load anyway.
template <typename Function>
Function Symbol(void* library, const char* name) {
    return reinterpret_cast<Function>(dlsym(library, name));
}

bool XAnswers(const QByteArray& display) {
    void* xcb = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (xcb == nullptr) {
        return false;
    }
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    using Disconnect = void (*)(void*);
    const auto connect = Symbol<Connect>(xcb, "xcb_connect");
    const auto hasError = Symbol<HasError>(xcb, "xcb_connection_has_error");
    const auto disconnect = Symbol<Disconnect>(xcb, "xcb_disconnect");
    if (connect == nullptr || hasError == nullptr || disconnect == nullptr) {
        return false;
    }
    void* c = connect(display.isEmpty() ? nullptr : display.constData(), nullptr);
    const bool answered = c != nullptr && hasError(c) == 0;
    disconnect(c);
    return answered;
}

bool WaylandAnswers() {
    void* wayland = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_LOCAL);
    if (wayland == nullptr) {
        return false;
    }
    using Connect = void* (*)(const char*);
    using Roundtrip = int (*)(void*);
    using Disconnect = void (*)(void*);
    const auto connect = Symbol<Connect>(wayland, "wl_display_connect");
    const auto roundtrip = Symbol<Roundtrip>(wayland, "wl_display_roundtrip");
    const auto disconnect = Symbol<Disconnect>(wayland, "wl_display_disconnect");
    if (connect == nullptr || roundtrip == nullptr || disconnect == nullptr) {
        return false;
    }
    void* display = connect(nullptr);
    if (display == nullptr) {
        return false;
    }
    const bool answered = roundtrip(display) >= 0;
    disconnect(display);
    return answered;
}

// What the game takes of the address space beyond its libraries and a thread's stack, with room
// to spare: measured under `ulimit -v`, it runs from about 30 MiB on.
constexpr std::size_t kRoom = std::size_t{48} << 20;

// Long enough for a slow display, short enough that nobody waits in vain.
constexpr std::chrono::milliseconds kDisplayAnswer(3000);

// The D-Bus address for a program without one: where a session's bus would be, and nothing
// else. libdbus would otherwise start a bus of its own for the display (autolaunch), which is
// slow and outlives the game.
QByteArray SessionBusDefault() {
    QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty()) {
        runtime = "/run/user/" + QByteArray::number(getuid());
    }
    const QByteArray path = runtime + "/bus";
    QByteArray address = "unix:path=";
    for (const char c : path) {
        if (std::isalnum(static_cast<unsigned char>(c)) || std::strchr("-_/.\\*", c) != nullptr) {
            address += c;
        } else {
            address +=
                '%' + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
        }
    }
    return address;
}

constexpr char kBusVariable[] = "DBUS_SESSION_BUS_ADDRESS";
bool busAddressOurs = false;

}  // namespace

// The status of an answer on standard output: 1, saying so, when it could not be written (a full
// disk, a closed pipe), since an answer that nobody got is no success.
static int Written() {
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) {
        return 0;
    }
    const int error = errno;
    std::fprintf(stderr, "%s: cannot write to standard output: %s.\n", kProgram,
                 std::strerror(error));
    return 1;
}

std::optional<int> AnswerCommandLine(int argc, char** argv) {
    QCommandLineParser parser;
    // Qt's own options are single-dash words (-platform, -style): never groups of letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(help);
    parser.addOption(version);
    // Unknown options are Qt's or nobody's: they are not an error here.
    parser.parse(Arguments(argc, argv));
    if (parser.isSet(help)) {
        std::printf(
            "Usage: %s [--help | --version] [Qt options]\n"
            "Kestrova Gomoku: five in a row against the computer on a 20 x 20 board.\n"
            "\n"
            "  -h, --help     show this text and exit\n"
            "  -v, --version  show the version and exit\n"
            "\n"
            "Qt's own options apply, for example -platform wayland, -platform xcb,\n"
            "-display :1 or -style Fusion. The game reads no other argument.\n",
            kProgram);
        return Written();
    }
    if (parser.isSet(version)) {
        std::printf("%s %.*s\n", kProgram, static_cast<int>(Version.size()), Version.data());
        return Written();
    }
    return std::nullopt;
}

QString NoDisplaySentence(const QStringList& arguments) {
    const QString program = QString::fromLatin1(kProgram);
    QString platform = QtOption(arguments, QLatin1StringView("platform"));
    if (platform.isEmpty()) {
        platform = Environment("QT_QPA_PLATFORM");
    }
    QString xDisplay = QtOption(arguments, QLatin1StringView("display"));
    if (xDisplay.isEmpty()) {
        xDisplay = Environment("DISPLAY");
    }
    const QString waylandDisplay = Environment("WAYLAND_DISPLAY");

    bool x = false;
    bool wayland = false;
    QStringList others;
    if (platform.isEmpty()) {
        if (xDisplay.isEmpty() && waylandDisplay.isEmpty()) {
            return QStringLiteral(
                       "%1: no display to show the window on: neither DISPLAY nor "
                       "WAYLAND_DISPLAY is set.")
                .arg(program);
        }
        // Qt's own choice: Wayland on a Wayland desktop, X where DISPLAY is set, else X.
        wayland = !waylandDisplay.isEmpty() || Environment("XDG_SESSION_TYPE") == u"wayland";
        x = !xDisplay.isEmpty() || !wayland;
    } else {
        for (const QString& candidate : platform.split(u';', Qt::SkipEmptyParts)) {
            const QString name = candidate.section(u':', 0, 0);
            if (name.startsWith(u"xcb")) {
                x = true;
            } else if (name.startsWith(u"wayland")) {
                wayland = true;
            } else {
                others.append(QStringLiteral("the Qt platform \"%1\"").arg(name));
            }
        }
    }
    QStringList missing;
    if (x) {
        missing.append(xDisplay.isEmpty() ? QStringLiteral("an X display (DISPLAY is not set)")
                                          : QStringLiteral("the display %1").arg(xDisplay));
    }
    if (wayland) {
        missing.append(
            QStringLiteral("the Wayland display %1")
                .arg(waylandDisplay.isEmpty() ? QStringLiteral("wayland-0") : waylandDisplay));
    }
    missing += others;
    if (missing.isEmpty()) {
        missing.append(QStringLiteral("any display"));
    }
    return QStringLiteral("%1: cannot open %2.").arg(program, missing.join(QStringLiteral(" or ")));
}

std::optional<int> CheckStartUp(int argc, char** argv) {
    try {
        // Qt waits for threads of its own that never start otherwise.
        std::thread([] {}).join();
    } catch (const std::system_error& error) {
        Say(ThreadSentence(QString::fromLocal8Bit(std::strerror(error.code().value()))));
        return 1;
    }
    // Under a limit of the address space that leaves too little room, Qt and the libraries
    // below it fail wherever an allocation comes first, some of them with an abort.
    void* room =
        mmap(nullptr, kRoom, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED) {
        rlimit limit{};
        const bool limited = getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
        const QString sentence = limited
                                     ? QStringLiteral(
                                           "%1: not enough memory to start: the address space is "
                                           "limited to %2 MiB.")
                                           .arg(QLatin1StringView(kProgram))
                                           .arg(limit.rlim_cur / (1024 * 1024))
                                     : QStringLiteral("%1: not enough memory to start.")
                                           .arg(QLatin1StringView(kProgram));
        Say(sentence);
        return 1;
    }
    munmap(room, kRoom);
    const QStringList arguments = Arguments(argc, argv);
    PreferXOnGnomeWayland(arguments);
    const QStringList order = PlatformOrder(arguments);
    const QByteArray xDisplay = QtOption(arguments, QLatin1StringView("display")).toLocal8Bit();
    struct Probe {
        std::mutex lock;
        std::condition_variable done;
        bool finished = false;
    };
    const auto probe = std::make_shared<Probe>();
    std::thread thread;
    try {
        // The display is asked on a thread of its own, so that a display that never answers
        // keeps nobody waiting.
        thread = std::thread([probe, order, xDisplay] {
            // Qt takes the first platform whose display answers.
            for (const QString& platform : order) {
                if (platform == u"wayland" ? WaylandAnswers() : XAnswers(xDisplay)) {
                    break;
                }
            }
            const std::lock_guard lock(probe->lock);
            probe->finished = true;
            probe->done.notify_one();
        });
    } catch (const std::system_error& error) {
        Say(ThreadSentence(QString::fromLocal8Bit(std::strerror(error.code().value()))));
        return 1;
    }
    std::unique_lock lock(probe->lock);
    if (!probe->done.wait_for(lock, kDisplayAnswer, [&] { return probe->finished; })) {
        // The probe is stuck in its read and cannot be joined.
        End(NoDisplaySentence(arguments).toLocal8Bit() + '\n');
    }
    lock.unlock();
    thread.join();
    // A display that is not there is Qt's to find: it says which one failed, and why.
    return std::nullopt;
}

StartUpGuard::StartUpGuard(int argc, char** argv) {
    const QStringList arguments = Arguments(argc, argv);
    noDisplaySentence = NoDisplaySentence(arguments).toLocal8Bit() + '\n';
    QString xDisplay = QtOption(arguments, QLatin1StringView("display"));
    if (xDisplay.isEmpty()) {
        xDisplay = Environment("DISPLAY");
    }
    QString waylandDisplay = Environment("WAYLAND_DISPLAY");
    if (waylandDisplay.isEmpty()) {
        waylandDisplay = QStringLiteral("wayland-0");
    }
    lostXSentence = Line(QStringLiteral("%1: lost the connection to the display %2.")
                             .arg(QLatin1StringView(kProgram), xDisplay));
    lostWaylandSentence = Line(QStringLiteral("%1: lost the connection to the Wayland display %2.")
                                   .arg(QLatin1StringView(kProgram), waylandDisplay));
    // A write to a display that has gone must fail, not kill the program before Qt has seen
    // the broken connection. A handler, not SIG_IGN: the browser it starts gets the default.
    struct sigaction pipe {};
    pipe.sa_handler = [](int) {};
    sigemptyset(&pipe.sa_mask);
    sigaction(SIGPIPE, &pipe, nullptr);
    if (qEnvironmentVariableIsEmpty(kBusVariable)) {
        qputenv(kBusVariable, SessionBusDefault());
        busAddressOurs = true;
    }
    holding = true;
    previousFilter = QLoggingCategory::installFilter(LibraryDebugFilter);
    previousHandler = qInstallMessageHandler(HandleMessage);
}

void StartUpGuard::Started() {
    QList<HeldMessage> messages;
    {
        const std::lock_guard lock(heldLock);
        if (!holding) {
            return;
        }
        holding = false;
        messages = std::exchange(held, {});
        loaderLines.clear();
    }
    QLoggingCategory::installFilter(previousFilter);
    for (const HeldMessage& m : messages) {
        const QMessageLogContext context(OrNull(m.file), m.line, OrNull(m.function),
                                         OrNull(m.category));
        previousHandler(m.type, context, m.message);
    }
    if (platformOurs) {
        // Qt has read it; the browser picks its own.
        qunsetenv("QT_QPA_PLATFORM");
        platformOurs = false;
    }
    if (busAddressOurs) {
        // Qt keeps the session bus it connects to first, or its failure, for the program's life;
        // the programs that the game starts (the web browser) get the environment as it was.
        QDBusConnection::sessionBus();
        qunsetenv(kBusVariable);
        busAddressOurs = false;
    }
}

}  // namespace gomoku::ui
