// The board picture and the user's click through the real window, on Qt's offscreen platform.
#include <benchmark/benchmark.h>

#include <QMouseEvent>
#include <QPointF>
#include <QTest>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ai/computer_move.h"
#include "game/game.h"
#include "median_table.h"
#include "support/positions.h"
#include "support/scripted_random.h"
#include "support/silent_view.h"
#include "ui/board_picture.h"
#include "ui/board_widget.h"
#include "ui/gomoku_application.h"
#include "ui/main_form.h"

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
        w.form->show();
        if (!QTest::qWaitForWindowExposed(w.form.get(), 5000)) {
            std::fprintf(stderr, "the window was not exposed\n");
        }
    }
    return w;
}

// From the press on the board to the return of its handler: three redraws, each on the screen
// before it returns, the user's stone, the computer's answer and two checks for five.
void Click(benchmark::State& st, GameState position, Point cell) {
    Window& w = TheWindow();
    const QPointF at(CellPixel(cell));
    for (auto _ : st) {
        w.form->State() = position;
        w.random->Restart();
        QMouseEvent press(QEvent::MouseButtonPress, at, w.form->BoardArea()->mapToGlobal(at),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        const auto start = std::chrono::steady_clock::now();
        QApplication::sendEvent(w.form->BoardArea(), &press);
        const auto end = std::chrono::steady_clock::now();
        st.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    if (Stones(w.form->State()) != Stones(position) + 2) {
        st.SkipWithError("the click did not leave both stones on the board");
    }
}

// One redraw of the window as game control asks for it: the picture made and on the screen.
void Redraw(benchmark::State& st, GameState position) {
    Window& w = TheWindow();
    w.form->State() = position;
    for (auto _ : st) {
        w.form->DrawBoard();
    }
}

}  // namespace
}  // namespace gomoku::bench

int main(int argc, char** argv) {
    using namespace gomoku;
    using namespace gomoku::bench;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::GomokuApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    const GameState mid = MidGame();
    const GameState full = testing::FullBoardPosition();
    const std::optional<Point> click = QuietClick(mid);
    if (!click) {
        std::fprintf(stderr, "no cell of the mid-game leaves the game going\n");
        return 1;
    }

    std::vector<MedianTable::Row> rows;
    const auto stones = [](const GameState& s) { return std::to_string(Stones(s)) + " stones"; };
    for (const qreal ratio : {1.0, 2.0}) {
        for (const GameState* s : {&mid, &full}) {
            const std::string label = "DrawBoard picture, ratio " +
                                      std::to_string(static_cast<int>(ratio)) + " (" + stones(*s) +
                                      ")";
            benchmark::RegisterBenchmark(label.c_str(), Render, *s, ratio);
            rows.push_back({label, label, "", ratio == 1.0 ? 5e-4 : 0, 0});
        }
    }
    for (const GameState* s : {&mid, &full}) {
        const std::string label = "DrawBoard on the window, ratio 1 (" + stones(*s) + ")";
        benchmark::RegisterBenchmark(label.c_str(), Redraw, *s);
        rows.push_back({label, label, "", 0, 0});
    }
    const std::string label = "click to both stones on screen (" + stones(mid) + ")";
    benchmark::RegisterBenchmark(label.c_str(), Click, mid, *click)->UseManualTime();
    rows.push_back({label, label, "", 2e-3, 0});

    MedianTable table;
    benchmark::RunSpecifiedBenchmarks(&table);
    table.Print("Window (Qt offscreen platform)", rows);
    TheWindow().form.reset();
    benchmark::Shutdown();
    return 0;
}
