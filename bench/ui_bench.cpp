// The board picture, and the user's click and the blink through the real window, each beside
// its yardstick: the click beside a bare Qt window's click and repaint, the blink tick beside
// the tick of a window that repaints all of its area, as this one did before. On Qt's offscreen
// platform, or with --xvfb on a private Xvfb, where every figure lasts until the X server has
// the pixels, as a repaint on a desktop pays for the way to the display server too.
#include <xcb/xcb.h>

#include <benchmark/benchmark.h>

#include <QtGui/qguiapplication_platform.h>
#include <QAccessible>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPointF>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QtMath>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ai/computer_move.h"
#include "app/gomoku_application.h"
#include "game/game.h"
#include "game/random_source.h"
#include "game/texts.h"
#include "median_table.h"
#include "minimal_window.h"
#include "summary.h"
#include "support/positions.h"
#include "support/scripted_random.h"
#include "support/silent_view.h"
#include "ui/board_picture.h"
#include "ui/board_widget.h"
#include "ui/main_form.h"
#include "ui/ui_texts.h"
#include "x_server.h"
#include "x_tools.h"

namespace gomoku::bench {
namespace {

using testing::ScriptedRandom;
using testing::SilentView;

// The window's draws, started again before every click so that each click is the same work.
ScriptedRandom ClickDraws() {
    return ScriptedRandom(testing::DrawsOf(11, 4096));
}

int Stones(const GameState& s) {
    return BoardSize * BoardSize - s.Board.CountStones(Empty);
}

GameState MidGame() {
    for (std::uint64_t seed = 3;; ++seed) {
        if (auto s = testing::AutoGamePosition(seed, 60)) {
            return *s;
        }
    }
}

QPoint CellPixel(Point cell) {
    return {ui::BoardPicture::Origin + cell.X * ui::BoardPicture::Cell + 12,
            ui::BoardPicture::Origin + cell.Y * ui::BoardPicture::Cell + 12};
}

// The first cell in walk order where the user's stone and the computer's answer both leave
// the game going, so that no announcement stops the clock.
std::optional<Point> QuietClick(const GameState& position) {
    SilentView view;
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y) {
            if (position.Board[x][y] != Empty) {
                continue;
            }
            ScriptedRandom random = ClickDraws();
            FastPlayer player;
            Game game(view, random, player);
            game.State() = position;
            const QPoint at = CellPixel({x, y});
            game.UserMove(at.x(), at.y());
            if (game.State().GameOver == 0 && Stones(game.State()) == Stones(position) + 2) {
                return Point{x, y};
            }
        }
    }
    return std::nullopt;
}

void Render(benchmark::State& st, GameState position, qreal ratio) {
    ui::BoardPicture picture;
    for (auto _ : st) {
        QImage image = picture.Render(position.Board, ratio);
        benchmark::DoNotOptimize(image.constBits());
    }
}

// Waits until the X server has carried out every request sent so far, the copies of the
// pictures included: a round trip on the application's own connection. Nothing to wait for on
// the offscreen platform.
void OnTheScreen() {
    static xcb_connection_t* const connection = [] {
        const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        return x11 != nullptr ? x11->connection() : nullptr;
    }();
    if (connection != nullptr) {
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
}

// Side by side on the screen: a window covered in part would have less to copy.
void Expose(QWidget& window, int slot) {
    window.move(slot * 600, 0);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window, 5000)) {
        std::fprintf(stderr, "the window was not exposed\n");
    }
}

struct Window {
    ScriptedRandom* random = nullptr;
    std::unique_ptr<TMainForm> form;
};

Window& TheWindow() {
    static Window w;
    if (!w.form) {
        w.form = std::make_unique<TMainForm>([] {
            auto random = std::make_unique<ScriptedRandom>(ClickDraws());
            w.random = random.get();
            return random;
        });
        Expose(*w.form, 0);
    }
    return w;
}

// The board area of before: every redraw paints a fresh picture into all of it.
class FullRepaintArea final : public QWidget {
  public:
    explicit FullRepaintArea(QWidget* parent) : QWidget(parent) {
        setFixedSize(ui::BoardPicture::Size, ui::BoardPicture::Size);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    Game* game = nullptr;

  protected:
    void mousePressEvent(QMouseEvent* event) override {
        event->accept();
        game->UserMove(qFloor(event->position().x()), qFloor(event->position().y()));
    }
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        painter.drawImage(QPointF(0, 0), picture_.Render(game->State().Board, devicePixelRatioF()));
    }

  private:
    ui::BoardPicture picture_;
};

// The same frame and game, redrawn as before: a repaint of the whole area for every redraw.
class FullRepaintWindow final : public QMainWindow, public GameView {
  public:
    FullRepaintWindow() : random_(ClickDraws()), game_(*this, random_, player_) {
        menuBar()->addMenu(QStringLiteral("Game"))->addAction(QStringLiteral("New"));
        area_ = new FullRepaintArea(this);
        area_->game = &game_;
        setCentralWidget(area_);
    }

    QWidget* Area() const { return area_; }
    GameState& State() { return game_.State(); }
    ScriptedRandom& Random() { return random_; }
    void BlinkTick() { game_.BlinkTick(); }

    void Redraw() override { area_->repaint(); }
    void Announce(std::string_view /*text*/) override {}
    void StartBlinkTimer() override {}
    void StopBlinkTimer() override {}
    void StonePlaced(Point /*cell*/, std::uint8_t /*colour*/) override {}
    void OutcomeChanged(const GameOutcome& /*outcome*/) override {}

  private:
    ScriptedRandom random_;
    FastPlayer player_;
    Game game_;
    FullRepaintArea* area_ = nullptr;
};

// The yardstick windows, made and shown at their first use, closed before the application.
template <typename W>
std::unique_ptr<W>& Kept() {
    static std::unique_ptr<W> w;
    return w;
}

template <typename W>
W& Shown(int slot) {
    std::unique_ptr<W>& w = Kept<W>();
    if (!w) {
        w = std::make_unique<W>();
        Expose(*w, slot);
    }
    return *w;
}

// A press at a cell's pixel, timed from the press to its pixels on the screen.
double TimedPress(QWidget* area, QPointF at) {
    QMouseEvent press(QEvent::MouseButtonPress, at, area->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    const auto start = std::chrono::steady_clock::now();
    QApplication::sendEvent(area, &press);
    OnTheScreen();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Untimed: what the click left to the event loop (a screen reader's events) goes out, and
    // for 300 µs the event loop runs on while the other processes take them, before the next
    // click, as between a user's clicks; busy, so that the clock and the caches stay as warm.
    const auto settled = std::chrono::steady_clock::now() + std::chrono::microseconds(300);
    do {
        QCoreApplication::processEvents();
    } while (std::chrono::steady_clock::now() < settled);
    return seconds;
}

// From the press on the board until both stones are on the screen: three redraws, the user's
// stone, the computer's answer and two checks for five.
void Click(benchmark::State& st, GameState position, Point cell) {
    Window& w = TheWindow();
    const QPointF at(CellPixel(cell));
    for (auto _ : st) {
        w.form->State() = position;
        w.random->Restart();
        st.SetIterationTime(TimedPress(w.form->BoardArea(), at));
    }
    if (Stones(w.form->State()) != Stones(position) + 2) {
        st.SkipWithError("the click did not leave both stones on the board");
    }
}

// The same click, with every redraw a repaint of the whole area.
void ClickWithFullRepaints(benchmark::State& st, GameState position, Point cell) {
    FullRepaintWindow& w = Shown<FullRepaintWindow>(1);
    const QPointF at(CellPixel(cell));
    for (auto _ : st) {
        w.State() = position;
        w.Random().Restart();
        st.SetIterationTime(TimedPress(w.Area(), at));
    }
    if (Stones(w.State()) != Stones(position) + 2) {
        st.SkipWithError("the click did not leave both stones on the board");
    }
}

// The yardstick: a press on a bare Qt window that repaints its area once.
void BareClick(benchmark::State& st) {
    QWidget* area = Shown<bench::MinimalWindow>(2).Area();
    const QPointF at(CellPixel({9, 9}));
    for (auto _ : st) {
        st.SetIterationTime(TimedPress(area, at));
    }
}

// One tick of the blink on a won board, the five hidden and shown by turns, until on the screen.
void BlinkTick(benchmark::State& st, GameState won) {
    Window& w = TheWindow();
    w.form->State() = won;
    w.form->DrawBoard();
    for (auto _ : st) {
        w.form->ShanShuoTimerTimer();
        OnTheScreen();
    }
}

void BlinkTickWithFullRepaint(benchmark::State& st, GameState won) {
    FullRepaintWindow& w = Shown<FullRepaintWindow>(1);
    w.State() = won;
    w.Redraw();
    for (auto _ : st) {
        w.BlinkTick();
        OnTheScreen();
    }
}

// One redraw as game control asks for it, after one stone was placed or taken away.
void RedrawOneCell(benchmark::State& st, GameState position, Point cell) {
    Window& w = TheWindow();
    w.form->State() = position;
    w.form->DrawBoard();
    for (auto _ : st) {
        std::uint8_t& value = w.form->State().Board[cell.X][cell.Y];
        value = value == Empty ? UserStone : Empty;
        w.form->DrawBoard();
        OnTheScreen();
    }
}

// A repaint of the whole board area, as the window system asks for one.
void FullRepaint(benchmark::State& st, GameState position) {
    Window& w = TheWindow();
    w.form->State() = position;
    for (auto _ : st) {
        w.form->BoardArea()->repaint();
        OnTheScreen();
    }
}

// Notes when a message box is first exposed on the screen, and closes it then.
class BoxWatch final : public QObject {
  public:
    explicit BoxWatch(QObject* application) : QObject(application) {
        application->installEventFilter(this);
    }
    void Arm() { exposed_.reset(); }
    std::optional<std::chrono::steady_clock::time_point> Exposed() const { return exposed_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Expose || !watched->isWindowType() || exposed_) {
            return false;
        }
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        auto* window = static_cast<QWindow*>(watched);
        if (box != nullptr && box->windowHandle() == window && window->isExposed()) {
            exposed_ = std::chrono::steady_clock::now();
            QMetaObject::invokeMethod(
                box, [box] { box->done(QMessageBox::Ok); }, Qt::QueuedConnection);
        }
        return false;
    }

  private:
    std::optional<std::chrono::steady_clock::time_point> exposed_;
};

BoxWatch& TheBoxWatch() {
    static BoxWatch* const watch = new BoxWatch(qApp);
    return *watch;
}

// Four of the user's stones in a row, and four of the computer's two rows below: a click at
// the row's open end wins.
GameState OneShortOfFive() {
    GameState s;
    for (int x = 3; x < 7; ++x) {
        s.Board[x][10] = UserStone;
        s.Board[x][12] = ComputerStone;
    }
    return s;
}

constexpr Point kWinningCell{7, 10};

// From the press that makes five until the box that says so is on the screen.
void WinningClick(benchmark::State& st) {
    Window& w = TheWindow();
    BoxWatch& watch = TheBoxWatch();
    const GameState position = OneShortOfFive();
    const QPointF at(CellPixel(kWinningCell));
    for (auto _ : st) {
        w.form->StopBlinkTimer();
        w.form->State() = position;
        w.form->DrawBoard();
        w.random->Restart();
        watch.Arm();
        QMouseEvent press(QEvent::MouseButtonPress, at, w.form->BoardArea()->mapToGlobal(at),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        const auto start = std::chrono::steady_clock::now();
        QApplication::sendEvent(w.form->BoardArea(), &press);
        if (!watch.Exposed() || w.form->State().GameOver == 0) {
            st.SkipWithError("the winning click showed no box");
            break;
        }
        st.SetIterationTime(std::chrono::duration<double>(*watch.Exposed() - start).count());
    }
    w.form->StopBlinkTimer();
}

// The yardstick: a bare QMessageBox with the same title and text over a window, until exposed.
void BareBox(benchmark::State& st) {
    QWidget& parent = Shown<bench::MinimalWindow>(2);
    BoxWatch& watch = TheBoxWatch();
    for (auto _ : st) {
        watch.Arm();
        const auto start = std::chrono::steady_clock::now();
        QMessageBox box(QMessageBox::Information, ui::Text(ui::AppTitle),
                        ui::Text(gomoku::UserWinsText), QMessageBox::Ok, &parent);
        box.exec();
        if (!watch.Exposed()) {
            st.SkipWithError("the box was not exposed");
            break;
        }
        st.SetIterationTime(std::chrono::duration<double>(*watch.Exposed() - start).count());
    }
}

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// How often the process's threads have gone to sleep and woken again.
long long WakeUps() {
    long long total = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks.filePath(task) + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly)) {
            continue;
        }
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("voluntary_ctxt_switches:")) {
                total += line.mid(24).trimmed().toLongLong();
            }
        }
    }
    return total;
}

void RunEventLoop(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

GameState WonAutomaticGame(std::uint64_t seed);

const std::string kAccessibilityOn = "a11y on";
const std::string kAccessibilityOff = "a11y off";

// The window left blinking a won game, its timer and event loop as in use: the process's CPU
// time and wake-ups per second over `seconds`.
void BlinkLoad(double seconds, const std::string& accessibility) {
    Window& w = TheWindow();
    w.form->State() = WonAutomaticGame(7);
    w.form->DrawBoard();
    w.form->StartBlinkTimer();
    // The first ticks, and whatever a screen reader asks of a new window, are not measured.
    RunEventLoop(1000);
    const double cpu = CpuSeconds();
    const long long wakeUps = WakeUps();
    const auto start = std::chrono::steady_clock::now();
    RunEventLoop(static_cast<int>(seconds * 1000));
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    w.form->StopBlinkTimer();
    const double cpuPerSecond = (CpuSeconds() - cpu) / elapsed;
    const double wakeUpsPerSecond = static_cast<double>(WakeUps() - wakeUps) / elapsed;
    std::printf("blink of a five, %s: %.3f ms/s CPU, %.1f wake-ups/s over %.1f s\n",
                accessibility.c_str(), cpuPerSecond * 1e3, wakeUpsPerSecond, elapsed);
    // Held against the same with accessibility off, from the run beside.
    const bool on = accessibility == kAccessibilityOn;
    const auto row = [&](const std::string& what, double value, const char* unit) {
        AddToSummary({"blink of a five, " + what + ", " + accessibility, value, unit,
                      on ? "blink of a five, " + what + ", " + kAccessibilityOff : "",
                      on ? 1.0 : 0.0});
    };
    row("CPU", cpuPerSecond, "s/s");
    row("wake-ups", wakeUpsPerSecond, "/s");
}

GameState WonAutomaticGame(std::uint64_t seed) {
    SilentView view;
    SeededRandom random(seed);
    FastPlayer player;
    Game game(view, random, player);
    game.AutoPlay();
    return game.State();
}

}  // namespace
}  // namespace gomoku::bench

int main(int argc, char** argv) {
    using namespace gomoku;
    using namespace gomoku::bench;
    bool onXvfb = false;
    double blinkSeconds = 0;
    for (int i = 1; i < argc;) {
        if (std::strcmp(argv[i], "--xvfb") == 0) {
            onXvfb = true;
        } else if (std::strncmp(argv[i], "--blink-load=", 13) == 0) {
            blinkSeconds = std::atof(argv[i] + 13);
        } else {
            ++i;
            continue;
        }
        std::copy(argv + i + 1, argv + argc + 1, argv + i);
        --argc;
    }
    e2e::XServer server;
    if (onXvfb) {
        if (!e2e::UsePrivateDisplay(server, QStringLiteral("2048x1536x24"))) {
            return 1;
        }
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // On as a screen reader's user has it (bench/a11y_session.sh): Qt then talks to the
    // accessibility bus, where a listener has asked for object events.
    const bool accessible = qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
    const std::string accessibility = accessible ? kAccessibilityOn : kAccessibilityOff;
    app::GomokuApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TheWindow();
    if (accessible) {
        // Qt finds the accessibility bus by a call that it does not wait for.
        for (int waited = 0; !QAccessible::isActive() && waited < 10'000; waited += 50) {
            RunEventLoop(50);
        }
        if (!QAccessible::isActive()) {
            std::fprintf(stderr, "accessibility did not come on\n");
            return 1;
        }
    }
    if (blinkSeconds > 0) {
        BlinkLoad(blinkSeconds, accessibility);
        TheWindow().form.reset();
        return 0;
    }

    const GameState mid = MidGame();
    const GameState full = testing::FullBoardPosition();
    const GameState won = WonAutomaticGame(7);
    const std::optional<Point> click = QuietClick(mid);
    if (!click) {
        std::fprintf(stderr, "no cell of the mid-game leaves the game going\n");
        return 1;
    }

    std::vector<MedianTable::Row> rows;
    const auto stones = [](const GameState& s) { return std::to_string(Stones(s)) + " stones"; };
    const auto add = [&rows](const std::string& label, auto&&... args) {
        benchmark::RegisterBenchmark(label.c_str(), args...);
        rows.push_back({label, label, "", 0, 0});
        return &rows.back();
    };
    if (!onXvfb) {
        // The picture alone does not depend on the platform.
        for (const qreal ratio : {1.0, 2.0}) {
            for (const GameState* s : {&mid, &full}) {
                const std::string label = "whole board picture made afresh, ratio " +
                                          std::to_string(static_cast<int>(ratio)) + " (" +
                                          stones(*s) + ")";
                add(label, Render, *s, ratio)->targetSeconds = ratio == 1.0 ? 5e-4 : 0;
            }
        }
    }
    for (const GameState* s : {&mid, &full}) {
        add("the whole board area repainted, ratio 1 (" + stones(*s) + ")", FullRepaint, *s);
    }
    add("DrawBoard of one changed cell (" + stones(mid) + ")", RedrawOneCell, mid, Point{0, 0});

    const std::string bare = "bare Qt click: a minimal window's press and repaint";
    const std::string before = "click with three full repaints, as before (" + stones(mid) + ")";
    const std::string clicked = "click to both stones on screen (" + stones(mid) + ")";
    const std::string bareBox = "bare QMessageBox until exposed";
    const std::string winning = "winning click until the box is exposed";
    benchmark::RegisterBenchmark(bare.c_str(), BareClick)->UseManualTime();
    benchmark::RegisterBenchmark(before.c_str(), ClickWithFullRepaints, mid, *click)
        ->UseManualTime();
    benchmark::RegisterBenchmark(clicked.c_str(), Click, mid, *click)->UseManualTime();
    rows.push_back({bare, bare, "", 0, 0});
    rows.push_back({before, before, "", 0, 0});
    rows.push_back({clicked, clicked, bare, 2e-3, 0, 1.0});
    benchmark::RegisterBenchmark(bareBox.c_str(), BareBox)->UseManualTime();
    benchmark::RegisterBenchmark(winning.c_str(), WinningClick)->UseManualTime();
    rows.push_back({bareBox, bareBox, "", 0, 0});
    rows.push_back({winning, winning, bareBox, 0, 0, 1.0});

    const std::string tickBefore =
        "blink tick with a full repaint, as before (" + stones(won) + ")";
    const std::string tick = "blink tick (" + stones(won) + ")";
    benchmark::RegisterBenchmark(tickBefore.c_str(), BlinkTickWithFullRepaint, won);
    benchmark::RegisterBenchmark(tick.c_str(), BlinkTick, won);
    rows.push_back({tickBefore, tickBefore, "", 0, 0});
    rows.push_back({tick, tick, tickBefore, 0, 0, 0.2});

    MedianTable table;
    benchmark::RunSpecifiedBenchmarks(&table);
    table.Print(onXvfb ? "Window (Xvfb, until the X server has the pixels, " + accessibility + ")"
                       : "Window (Qt offscreen platform)",
                rows);
    if (onXvfb) {
        const auto add = [&](const std::string& label, const std::string& benchmark,
                             const std::string& anchor, double maxRatio) {
            if (table.Median(benchmark) > 0) {
                AddToSummary({label + ", " + accessibility, table.Median(benchmark), "s",
                              anchor.empty() ? "" : anchor + ", " + accessibility, maxRatio});
            }
        };
        add("bare Qt click, Xvfb", bare, "", 0);
        add("click to both stones on screen, Xvfb", clicked, "bare Qt click, Xvfb", 1.0);
        add("bare QMessageBox to exposed, Xvfb", bareBox, "", 0);
        add("winning click to the box exposed, Xvfb", winning, "bare QMessageBox to exposed, Xvfb",
            1.0);
    }
    TheWindow().form.reset();
    Kept<FullRepaintWindow>().reset();
    Kept<MinimalWindow>().reset();
    benchmark::Shutdown();
    return 0;
}
