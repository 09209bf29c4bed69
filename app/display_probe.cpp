/*
 * Tries out displays before Qt does, to find those that would take a connection and then stay
 * silent. ProbeDisplays walks the order and hands each platform to Ask, which runs XAnswers or
 * WaylandAnswers on a separate thread and turns a timeout into Answer::Never. Only a timeout moves
 * the point where Qt is to begin; a plain refusal does not.
 */
#include "app/display_probe.h"

#include <dlfcn.h>
#include <QByteArray>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace gomoku::app {

namespace {

// Long enough for a slow display, short enough that nobody waits in vain.
constexpr std::chrono::milliseconds kDisplayAnswer(3000);

// The libraries are the ones that Qt's plugins load anyway.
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
    // An empty name becomes null, which makes xcb read DISPLAY itself. xcb_connect reports failure
    // through a connection in an error state rather than null, so hasError decides, and even a
    // failed connection goes to disconnect to be freed.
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
    // Where Qt's plugin connects: WAYLAND_SOCKET, WAYLAND_DISPLAY or wayland-0.
    void* connection = connect(nullptr);
    if (connection == nullptr) {
        return false;
    }
    // Connecting succeeds as soon as the socket takes the connection; the roundtrip waits for the
    // compositor to reply, so a silent one blocks here until Ask gives up on this thread.
    const bool answered = roundtrip(connection) >= 0;
    disconnect(connection);
    return answered;
}

enum class Answer { Yes, No, Never };

// Asks one display on a thread of its own, so that one that never answers keeps nobody
// waiting; such a thread stays stuck in its read, and is left to it.
Answer Ask(const Platform& platform, const PlatformOrder& order) {
    struct Probe {
        std::mutex lock;
        std::condition_variable done;
        std::optional<bool> answered;
    };
    // Shared with the thread, which may still write its answer after a timeout has made Ask
    // return; display is captured by value for the same reason.
    const auto probe = std::make_shared<Probe>();
    const bool wayland = platform.kind == Platform::Kind::Wayland;
    const QByteArray display = order.XDisplay().toLocal8Bit();
    std::thread thread([probe, wayland, display] {
        const bool answered = wayland ? WaylandAnswers() : XAnswers(display);
        const std::lock_guard lock(probe->lock);
        probe->answered = answered;
        probe->done.notify_one();
    });
    std::unique_lock lock(probe->lock);
    // The predicate also covers an answer that came before the wait began, whose notify would
    // otherwise be missed.
    if (!probe->done.wait_for(lock, kDisplayAnswer, [&] { return probe->answered.has_value(); })) {
        thread.detach();
        return Answer::Never;
    }
    lock.unlock();
    thread.join();
    return *probe->answered ? Answer::Yes : Answer::No;
}

}  // namespace

DisplayChoice ProbeDisplays(const PlatformOrder& order) {
    const QList<Platform>& platforms = order.Platforms();
    // The platform after the last display that never answered: where Qt is to begin.
    qsizetype begin = 0;
    try {
        for (qsizetype i = 0; i < platforms.size(); ++i) {
            if (platforms[i].kind == Platform::Kind::Other) {
                break;
            }
            const Answer answer = Ask(platforms[i], order);
            if (answer == Answer::Yes) {
                break;
            }
            if (answer == Answer::Never) {
                begin = i + 1;
            }
        }
    } catch (const std::system_error& error) {
        return {DisplayChoice::Verdict::NoThread,
                {},
                QString::fromLocal8Bit(std::strerror(error.code().value()))};
    }
    // With Wayland then xcb, silence from the first gives begin 1, so Qt gets order.From(1) even
    // if xcb refuses; silence from both gives 2, the list's size, hence None. Zero is tested
    // first, so an empty list is left to Qt.
    if (begin == 0) {
        return {DisplayChoice::Verdict::QtsOwn, {}, {}};
    }
    if (begin == platforms.size()) {
        return {DisplayChoice::Verdict::None, {}, {}};
    }
    return {DisplayChoice::Verdict::Instead, order.From(begin), {}};
}

}  // namespace gomoku::app
