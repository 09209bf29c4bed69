#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace gomoku::bench {

// The figures of the table that scripts/bench prints last, one line each in the file that
// GOMOKU_BENCH_SUMMARY names (nothing without it). A label given in several runs stands for the
// median of its values; the anchor is the label of another figure, which this one is held to at
// most maxRatio times (0: no goal).
struct SummaryRow {
    std::string label;
    double value = 0;
    std::string unit;  // "s", "MiB", "s/s" (CPU seconds per second), "/s"
    std::string anchor;
    double maxRatio = 0;
};

inline void AddToSummary(const SummaryRow& row) {
    const char* path = std::getenv("GOMOKU_BENCH_SUMMARY");
    if (path == nullptr || *path == '\0') {
        return;
    }
    if (std::FILE* file = std::fopen(path, "a")) {
        std::fprintf(file, "%s\t%.9g\t%s\t%s\t%g\n", row.label.c_str(), row.value, row.unit.c_str(),
                     row.anchor.c_str(), row.maxRatio);
        std::fclose(file);
    }
}

}  // namespace gomoku::bench
