/*
 * Gathers the time per iteration of each benchmark repetition as Google Benchmark reports it, then
 * prints a table of medians beside references and targets. The library fills seconds_ through
 * ReportRuns while the benchmarks run, so Print gives figures only after RunSpecifiedBenchmarks
 * has returned. Rows find their times by benchmark name, and a name without times yields -1, which
 * Print shows as not run.
 */
#include "median_table.h"

#include <algorithm>
#include <cstdio>
#include <thread>

namespace gomoku::bench {

bool MedianTable::ReportContext(const Context& /*context*/) {
    // False would tell the library not to run the benchmarks.
    return true;
}

void MedianTable::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        // Aggregate runs would count the same repetitions twice, and zero iterations would divide
        // by zero below.
        if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) {
            continue;
        }
        // The function name leaves out suffixes such as "/real_time", so it equals the name given
        // at registration.
        const std::string& name = run.run_name.function_name;
        // The accumulated time covers all iterations of the run: 0.5 s over 1000 iterations is
        // stored as 500 µs.
        seconds_[name].push_back(run.real_accumulated_time / static_cast<double>(run.iterations));
        std::fprintf(stderr, "  %-40s %s\n", name.c_str(), Duration(seconds_[name].back()).c_str());
    }
}

double MedianTable::Median(const std::string& name) const {
    const auto found = seconds_.find(name);
    if (found == seconds_.end() || found->second.empty()) {
        return -1;
    }
    // Sorted in a copy, so the stored times keep the order they came in.
    std::vector<double> v = found->second;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int MedianTable::Repetitions(const std::string& name) const {
    const auto found = seconds_.find(name);
    return found == seconds_.end() ? 0 : static_cast<int>(found->second.size());
}

std::string Duration(double seconds) {
    char text[32];
    if (seconds < 1e-6) {
        std::snprintf(text, sizeof text, "%.0f ns", seconds * 1e9);
    } else if (seconds < 1e-3) {
        std::snprintf(text, sizeof text, "%.3g µs", seconds * 1e6);
    } else if (seconds < 1) {
        std::snprintf(text, sizeof text, "%.3g ms", seconds * 1e3);
    } else {
        std::snprintf(text, sizeof text, "%.3g s", seconds);
    }
    return text;
}

namespace {

// printf pads by bytes; "µ" takes two bytes and one column.
std::string Pad(const std::string& text, std::size_t width) {
    std::size_t columns = 0;
    for (const unsigned char c : text) {
        // UTF-8 continuation bytes have the form 10xxxxxx and add no column: "5 µs" is five bytes
        // but four columns, so width 12 adds eight spaces.
        columns += (c & 0xC0) != 0x80 ? 1 : 0;
    }
    return text + std::string(columns < width ? width - columns : 0, ' ');
}

}  // namespace

void MedianTable::Print(const std::string& title, const std::vector<Row>& rows) const {
    int repetitions = 0;
    for (const Row& row : rows) {
        repetitions = std::max(repetitions, Repetitions(row.benchmark));
    }
    std::printf("\n%s: medians of %d repetitions, %u cores\n\n", title.c_str(), repetitions,
                std::thread::hardware_concurrency());
    std::printf("%s%s%s%s%s%s\n", Pad("figure", 58).c_str(), Pad("median", 12).c_str(),
                Pad("reference", 12).c_str(), Pad("ratio", 9).c_str(), Pad("target", 22).c_str(),
                "");
    for (const Row& row : rows) {
        const double t = Median(row.benchmark);
        if (t < 0) {
            std::printf("%s(not run)\n", Pad(row.label, 58).c_str());
            continue;
        }
        // -1 stands for no reference or one that did not run; the r > 0 tests below rely on it.
        const double r = row.reference.empty() ? -1 : Median(row.reference);
        char ratio[32] = "";
        // A row with maxRatio shows its cost over the reference, 3 µs against 2 µs as "1.50x";
        // others show the speed-up, 2 µs against 300 µs as "150x".
        if (r > 0 && row.maxRatio > 0) {
            std::snprintf(ratio, sizeof ratio, "%.2fx", t / r);
        } else if (r > 0) {
            std::snprintf(ratio, sizeof ratio, "%.0fx", r / t);
        }
        std::string target;
        bool met = true;
        if (row.targetSeconds > 0) {
            target += "<= " + Duration(row.targetSeconds);
            met = met && t <= row.targetSeconds;
        }
        if (row.targetRatio > 0) {
            char text[32];
            std::snprintf(text, sizeof text, "%s>= %.0fx", target.empty() ? "" : ", ",
                          row.targetRatio);
            target += text;
            // Without a measured reference a ratio target counts as missed.
            met = met && r > 0 && r / t >= row.targetRatio;
        }
        if (row.maxRatio > 0) {
            char text[32];
            std::snprintf(text, sizeof text, "%s<= %.2gx", target.empty() ? "" : ", ",
                          row.maxRatio);
            target += text;
            met = met && r > 0 && t / r <= row.maxRatio;
        }
        std::printf("%s%s%s%s%s%s\n", Pad(row.label, 58).c_str(), Pad(Duration(t), 12).c_str(),
                    Pad(r > 0 ? Duration(r) : "", 12).c_str(), Pad(ratio, 9).c_str(),
                    Pad(target, 22).c_str(), target.empty() ? "" : (met ? "met" : "MISSED"));
    }
}

}  // namespace gomoku::bench
