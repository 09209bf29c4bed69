// Start-up time and resident memory of window programs on a private Xvfb display: from the
// launch to the window mapped with its board-coloured area painted, then the resident set once
// the window has been up for a moment. The programs take turns, so that they share the noise.
//
//   startup_probe RUNS SETTLE_MS MAX_RATIO MAX_RSS_RATIO [--no-bus=MAX_BUS_RATIO] NAME=PROGRAM...
//
// The programs run on a session bus of the probe's own, as on a desktop. The first program is
// the yardstick for the ratios; the others are held against MAX_RATIO of its start-up time and
// MAX_RSS_RATIO of its resident memory. A program after --no-bus runs without a session bus, and is
// held against MAX_BUS_RATIO of the start-up time of the same program with the bus.
#include <xcb/xcb.h>

#include <QProcessEnvironment>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "helper_process.h"
#include "session_bus.h"
#include "summary.h"
#include "x_server.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kBoardColour = 0xC8C800;  // 200, 200, 0
constexpr auto kLaunchTimeout = std::chrono::seconds(20);

struct Program {
    std::string name;
    std::string path;
    double maxBusRatio = 0;  // 0: runs on the bus
    std::vector<double> seconds;
    std::vector<double> mebibytes;
};

struct Connection {
    xcb_connection_t* c;
    ~Connection() { xcb_disconnect(c); }
};

bool Launch(gomoku::e2e::HelperProcess& process, const std::string& path,
            const std::string& display, const std::string& runtime, const QString& bus) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (bus.isEmpty()) {
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    } else {
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus);
    }
    env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime));
    QString error;
    if (!process.Start(QString::fromStdString(path), {}, env, error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    return true;
}

// The top-level window that the next map of a child of the root shows.
xcb_window_t WaitForMap(xcb_connection_t* c, Clock::time_point deadline) {
    while (Clock::now() < deadline) {
        std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(xcb_poll_for_event(c),
                                                                         &std::free);
        if (!event) {
            if (xcb_connection_has_error(c)) {
                return XCB_NONE;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            continue;
        }
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
            if (!map->override_redirect) {
                return map->window;
            }
        }
    }
    return XCB_NONE;
}

// Whether the pixel near the lower left corner of the window shows the board colour: the
// client area is painted, not only mapped.
bool Painted(xcb_connection_t* c, xcb_window_t window) {
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr), &std::free);
    if (!geometry || geometry->height < 20) {
        return false;
    }
    const auto y = static_cast<std::int16_t>(geometry->height - 10);
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
        xcb_get_image_reply(
            c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 10, y, 1, 1, ~0u), nullptr),
        &std::free);
    if (!image || xcb_get_image_data_length(image.get()) < 4) {
        return false;
    }
    const std::uint8_t* p = xcb_get_image_data(image.get());
    const std::uint32_t pixel = p[0] | p[1] << 8 | p[2] << 16;  // 32 bits per pixel, BGRX
    return pixel == kBoardColour;
}

double ResidentMebibytes(qint64 pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
        }
    }
    return -1;
}

// One launch: seconds to the painted window, and the resident set after settling.
bool Measure(xcb_connection_t* c, Program& program, const std::string& display,
             const std::string& runtime, const QString& bus, std::chrono::milliseconds settle,
             bool keep) {
    // Maps of windows from the run before are no news.
    while (xcb_generic_event_t* stale = xcb_poll_for_event(c)) {
        std::free(stale);
    }
    const auto start = Clock::now();
    gomoku::e2e::HelperProcess process;
    if (!Launch(process, program.path, display, runtime,
                program.maxBusRatio > 0 ? QString() : bus)) {
        return false;
    }
    const auto deadline = start + kLaunchTimeout;
    const xcb_window_t window = WaitForMap(c, deadline);
    bool painted = false;
    while (window != XCB_NONE && Clock::now() < deadline) {
        if (Painted(c, window)) {
            painted = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const auto shown = Clock::now();
    if (!painted) {
        std::fprintf(stderr, "%s: no painted window within %lld s\n", program.name.c_str(),
                     static_cast<long long>(kLaunchTimeout.count()));
        return false;
    }
    std::this_thread::sleep_for(settle);
    const double rss = ResidentMebibytes(process.ProcessId());
    process.Stop();
    if (keep) {
        program.seconds.push_back(std::chrono::duration<double>(shown - start).count());
        program.mebibytes.push_back(rss);
    }
    return true;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0 : n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: %s RUNS SETTLE_MS MAX_RATIO MAX_RSS_RATIO NAME=PROGRAM...\n",
                     argv[0]);
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    const std::chrono::milliseconds settle(std::atoi(argv[2]));
    const double maxRatio = std::atof(argv[3]);
    const double maxRssRatio = std::atof(argv[4]);
    std::vector<Program> programs;
    double maxBusRatio = 0;
    for (int i = 5; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--no-bus=", 0) == 0) {
            maxBusRatio = std::atof(arg.c_str() + 9);
            continue;
        }
        const std::size_t eq = arg.find('=');
        if (eq == std::string::npos) {
            std::fprintf(stderr, "not NAME=PROGRAM: %s\n", argv[i]);
            return 2;
        }
        programs.push_back({arg.substr(0, eq), arg.substr(eq + 1), maxBusRatio, {}, {}});
        maxBusRatio = 0;
    }

    // A private runtime directory, as a desktop session would give.
    char runtimeTemplate[] = "/tmp/startup-probe-XXXXXX";
    if (mkdtemp(runtimeTemplate) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string runtime = runtimeTemplate;
    struct RemoveDir {
        std::string path;
        ~RemoveDir() { std::filesystem::remove_all(path); }
    } removeRuntime{runtime};

    gomoku::e2e::SessionBus bus;
    QString error;
    if (!bus.Start(10000, error)) {
        std::fprintf(stderr, "session bus: %s\n", qPrintable(error));
        return 1;
    }
    gomoku::e2e::XServer server;
    const std::string display =
        server.Start(QStringLiteral("/usr/bin/Xvfb"), 10000, error).toStdString();
    if (display.empty()) {
        std::fprintf(stderr, "Xvfb: %s\n", qPrintable(error));
        return 1;
    }
    Connection connection{xcb_connect(display.c_str(), nullptr)};
    xcb_connection_t* c = connection.c;
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "cannot connect to %s\n", display.c_str());
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);

    // One round unmeasured: the font and shader caches are then warm for every program alike.
    for (int round = -1; round < runs; ++round) {
        for (Program& p : programs) {
            if (!Measure(c, p, display, runtime, bus.Address(), settle, round >= 0)) {
                return 1;
            }
        }
    }

    std::printf("\nStart-up under Xvfb: medians of %d launches, programs by turns, %u cores\n\n",
                runs, std::thread::hardware_concurrency());
    std::printf("%-34s%-14s%-9s%-12s%-9s%s\n", "program", "to painted", "ratio", "resident",
                "ratio", "target");
    const double baseTime = Median(programs.front().seconds);
    const double baseRss = Median(programs.front().mebibytes);
    for (const Program& p : programs) {
        const double t = Median(p.seconds);
        const double m = Median(p.mebibytes);
        char time[32];
        char rss[32];
        char tr[16];
        char mr[16];
        std::snprintf(time, sizeof time, "%.1f ms", t * 1e3);
        std::snprintf(rss, sizeof rss, "%.1f MiB", m);
        std::snprintf(tr, sizeof tr, "%.2fx", t / baseTime);
        std::snprintf(mr, sizeof mr, "%.2fx", m / baseRss);
        std::string target;
        const auto withBus = std::find_if(programs.begin(), programs.end(), [&](const Program& o) {
            return o.path == p.path && o.maxBusRatio == 0;
        });
        if (p.maxBusRatio > 0 && withBus != programs.end()) {
            const double ratio = t / Median(withBus->seconds);
            char text[128];
            std::snprintf(text, sizeof text, "%.2fx of %s: <= %.2gx: %s", ratio,
                          withBus->name.c_str(), p.maxBusRatio,
                          ratio <= p.maxBusRatio ? "met" : "MISSED");
            target = text;
        } else if (&p != &programs.front()) {
            char text[96];
            std::snprintf(text, sizeof text, "<= %.2gx: %s, <= %.2gx: %s", maxRatio,
                          t / baseTime <= maxRatio ? "met" : "MISSED", maxRssRatio,
                          m / baseRss <= maxRssRatio ? "met" : "MISSED");
            target = text;
        }
        // The first program is the others' anchor; one without a bus is held to the same
        // program with one.
        const std::string anchor = &p == &programs.front() ? ""
                                   : p.maxBusRatio > 0 && withBus != programs.end()
                                       ? withBus->name
                                       : programs.front().name;
        const double timeGoal = &p == &programs.front() ? 0
                                : p.maxBusRatio > 0     ? p.maxBusRatio
                                                        : maxRatio;
        gomoku::bench::AddToSummary({"start-up to painted window: " + p.name, t, "s",
                                     anchor.empty() ? "" : "start-up to painted window: " + anchor,
                                     timeGoal});
        if (p.maxBusRatio == 0) {
            gomoku::bench::AddToSummary({"RSS after start: " + p.name, m * 1024 * 1024, "B",
                                         anchor.empty() ? "" : "RSS after start: " + anchor,
                                         anchor.empty() ? 0 : maxRssRatio});
        }
        std::printf("%-34s%-14s%-9s%-12s%-9s%s\n", p.name.c_str(), time, tr, rss, mr,
                    target.c_str());
    }
    return 0;
}
