#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace gomoku::bench {

// Collects every repetition of every benchmark, and prints, once all have run, a table of
// medians: each figure beside the reference's from the same run, with the ratio and its target.
class MedianTable final : public benchmark::BenchmarkReporter {
  public:
    struct Row {
        std::string label;
        std::string benchmark;     // registered name
        std::string reference;     // registered name of the same work by the reference; "" none
        double targetSeconds = 0;  // at most; 0 none
        double targetRatio = 0;    // reference / figure at least; 0 none
        // For a figure held against a floor or an earlier form of the same work: figure /
        // reference at most, and the ratio shown that way round; 0 none.
        double maxRatio = 0;
    };

    bool ReportContext(const Context& context) override;
    void ReportRuns(const std::vector<Run>& runs) override;

    // Median seconds per iteration of a registered benchmark; negative when it did not run.
    double Median(const std::string& name) const;
    int Repetitions(const std::string& name) const;
    void Print(const std::string& title, const std::vector<Row>& rows) const;

  private:
    std::map<std::string, std::vector<double>> seconds_;
};

// "1.23 µs", "456 ns", "7.8 ms".
std::string Duration(double seconds);

}  // namespace gomoku::bench
