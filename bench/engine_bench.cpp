// The engine program's answer to a BOARD block of 399 stones, through pipes as a tournament
// manager sends it, beside `cat` echoing the same bytes: the cost of the pipes and the process
// switches alone. Both children run for the whole program and their benchmarks are interleaved,
// so that they share the machine's noise.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "ai/computer_move.h"
#include "engine/line_reader.h"
#include "engine/protocol_session.h"
#include "engine/session_support.h"
#include "game/random_source.h"
#include "median_table.h"

extern char** environ;

namespace gomoku::bench {
namespace {

constexpr int kTimeoutMs = 10000;
constexpr double kTargetRatio = 1.5;

// A child on the far side of two blocking pipes.
class Child {
  public:
    explicit Child(const std::string& program) {
        int in[2];
        int out[2];
        if (::pipe(in) != 0) {
            error_ = "pipe: " + std::string(std::strerror(errno));
            return;
        }
        if (::pipe(out) != 0) {
            error_ = "pipe: " + std::string(std::strerror(errno));
            ::close(in[0]);
            ::close(in[1]);
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        for (const int fd : {in[0], in[1], out[0], out[1]}) {
            posix_spawn_file_actions_addclose(&actions, fd);
        }
        std::vector<char*> argv{const_cast<char*>(program.c_str()), nullptr};
        const int spawned =
            ::posix_spawnp(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        input_ = in[1];
        output_ = out[0];
        if (spawned != 0) {
            pid_ = -1;
            error_ = "cannot start " + program + ": " + std::strerror(spawned);
        }
    }
    ~Child() {
        if (input_ >= 0) {
            ::close(input_);
            ::close(output_);
        }
        if (pid_ > 0) {
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Write(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t put = ::write(input_, bytes.data(), bytes.size());
            if (put < 0 && errno == EINTR) {
                continue;
            }
            if (put <= 0) {
                return false;
            }
            bytes.remove_prefix(static_cast<std::size_t>(put));
        }
        return true;
    }

    // Appends what the child has written until done(received) holds; false on end of output or
    // after kTimeoutMs without a byte.
    template <typename Done>
    bool ReadUntil(std::string& received, Done done) {
        char buffer[65536];
        while (!done(received)) {
            pollfd watch{output_, POLLIN, 0};
            if (::poll(&watch, 1, kTimeoutMs) <= 0) {
                return false;
            }
            const ssize_t got = ::read(output_, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                return false;
            }
            received.append(buffer, static_cast<std::size_t>(got));
        }
        return true;
    }

    // Why the child did not start; empty when it did.
    const std::string& Error() const { return error_; }

  private:
    std::string error_;
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
};

// Every cell but 19,19, with no five: the engine's only move is that cell.
std::string Block() {
    std::vector<engine::testing::Stone> stones = engine::testing::FullBoardWithoutFive();
    stones.pop_back();
    return engine::testing::BoardBlock(stones);
}

const std::string kBlock = Block();
const std::string kAnswer = "19,19\n";

bool EndsLine(const std::string& received) {
    return received.find('\n') != std::string::npos;
}

void EngineBoard(benchmark::State& state, const std::string& program) {
    Child engine(program);
    if (!engine.Error().empty()) {
        state.SkipWithError(engine.Error().c_str());
        return;
    }
    std::string received;
    if (!engine.Write("START 20\n") || !engine.ReadUntil(received, EndsLine) ||
        received != "OK\n") {
        state.SkipWithError("the engine did not start a game");
        return;
    }
    for (auto _ : state) {
        received.clear();
        if (!engine.Write(kBlock) || !engine.ReadUntil(received, EndsLine)) {
            state.SkipWithError("no answer from the engine");
            return;
        }
    }
    if (received != kAnswer) {
        state.SkipWithError(("the engine answered " + received).c_str());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kBlock.size()));
}

void CatEcho(benchmark::State& state) {
    Child cat("cat");
    if (!cat.Error().empty()) {
        state.SkipWithError(cat.Error().c_str());
        return;
    }
    std::string received;
    const auto all = [](const std::string& r) { return r.size() >= kBlock.size(); };
    for (auto _ : state) {
        received.clear();
        if (!cat.Write(kBlock) || !cat.ReadUntil(received, all)) {
            state.SkipWithError("no echo from cat");
            return;
        }
    }
    if (received != kBlock) {
        state.SkipWithError("cat echoed other bytes");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kBlock.size()));
}

// The same block through the reader and the session inside this process as the program reads it,
// without the pipes: what the program itself spends on it.
void InProcessBoard(benchmark::State& state) {
    SeededRandom random{1};
    engine::ProtocolSession session(random);
    engine::LineReader reader;
    session.HandleLine("START 20");
    std::string last;
    for (auto _ : state) {
        reader.Append(kBlock);
        for (;;) {
            reader.Skip(session.TakePlainStones(reader.Pending()));
            const auto line = reader.NextLine();
            if (!line) {
                break;
            }
            for (std::string& reply : session.HandleLine(line->Text)) {
                last = std::move(reply);
            }
        }
    }
    if (last + "\n" != kAnswer) {
        state.SkipWithError(("the session answered " + last).c_str());
    }
}

// The computer's move on that position alone: the part of the figures above that is the player's.
void MoveAlone(benchmark::State& state) {
    SeededRandom random{1};
    engine::ProtocolSession session(random);
    session.HandleLine("START 20");
    engine::LineReader reader;
    reader.Append(kBlock);
    while (const auto line = reader.NextLine()) {
        session.HandleLine(line->Text);
    }
    GameState position;
    position.Board = session.Position();
    position.Board[BoardSize - 1][BoardSize - 1] = Empty;
    for (auto _ : state) {
        GameState s = position;
        benchmark::DoNotOptimize(ComputerMove(s, random));
    }
}

struct Engine {
    std::string name;
    std::string program;
    std::string benchmark;  // its registered name
};

const char* const kCat = "cat: the same bytes echoed";
const char* const kInProcess = "reader and session in-process, the same block";
const char* const kMove = "of which the computer's move";

void PrintTable(const MedianTable& table, const std::vector<Engine>& engines) {
    const double cat = table.Median(kCat);
    std::printf("\nEngine program over pipes (%zu bytes a block): medians of %d repetitions\n\n",
                kBlock.size(), table.Repetitions(kCat));
    std::printf("%-58s%-12s%-9s%s\n", "figure", "median", "/ cat", "target");
    std::printf("%-58s%s\n", kCat, cat < 0 ? "(not run)" : Duration(cat).c_str());
    for (const Engine& engine : engines) {
        const double t = table.Median(engine.benchmark);
        if (t < 0 || cat < 0) {
            std::printf("%-58s(not run)\n", engine.benchmark.c_str());
            continue;
        }
        const double ratio = t / cat;
        char ratioText[16];
        std::snprintf(ratioText, sizeof ratioText, "%.2fx", ratio);
        std::printf("%-58s%-12s%-9s", engine.benchmark.c_str(), Duration(t).c_str(), ratioText);
        if (&engine == &engines.front()) {
            std::printf("<= %.1fx %s", kTargetRatio, ratio <= kTargetRatio ? "met" : "MISSED");
        }
        std::printf("\n");
    }
    for (const char* name : {kInProcess, kMove}) {
        const double t = table.Median(name);
        std::printf("%-58s%s\n", name, t < 0 ? "(not run)" : Duration(t).c_str());
    }
}

}  // namespace
}  // namespace gomoku::bench

// engine_bench [benchmark flags] [NAME=PROGRAM...]: each NAME=PROGRAM is one more engine
// program timed beside this build's, an older build for instance.
int main(int argc, char** argv) {
    using namespace gomoku::bench;
    // A write to a child that has died fails with EPIPE instead of ending the benchmark.
    ::signal(SIGPIPE, SIG_IGN);
    // The repetitions of the engines and of cat take turns; flags given later still win.
    std::vector<char*> args{argv[0],
                            const_cast<char*>("--benchmark_enable_random_interleaving=true")};
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());

    std::vector<Engine> engines{{"pbrain-kestrova", PBRAIN_PATH, ""}};
    for (int i = 1; i < count; ++i) {
        const std::string arg = args[static_cast<std::size_t>(i)];
        const std::size_t equals = arg.find('=');
        if (equals == std::string::npos || equals == 0) {
            std::fprintf(stderr, "engine_bench: expected NAME=PROGRAM, got %s\n", arg.c_str());
            return 2;
        }
        engines.push_back({arg.substr(0, equals), arg.substr(equals + 1), ""});
    }
    for (Engine& engine : engines) {
        engine.benchmark = engine.name + ": BOARD of 399 stones, answer read back";
        benchmark::RegisterBenchmark(engine.benchmark.c_str(), EngineBoard, engine.program)
            ->UseRealTime();
    }
    benchmark::RegisterBenchmark(kCat, CatEcho)->UseRealTime();
    benchmark::RegisterBenchmark(kInProcess, InProcessBoard);
    benchmark::RegisterBenchmark(kMove, MoveAlone);

    MedianTable table;
    benchmark::RunSpecifiedBenchmarks(&table);
    PrintTable(table, engines);
    benchmark::Shutdown();
    return 0;
}
