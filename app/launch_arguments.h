#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <vector>

namespace gomoku::app {

// The command line that the application object is made with: the program's own, and Qt's
// platform option after it where start-up chose the platforms. Qt takes the last -platform
// given, and removes its options from the list as it reads them.
class LaunchArguments {
  public:
    LaunchArguments(int argc, char** argv);
    LaunchArguments(const LaunchArguments&) = delete;
    LaunchArguments& operator=(const LaunchArguments&) = delete;

    void SetPlatforms(const QString& platforms);

    // For QApplication, which keeps both for its life.
    int& Count() { return count_; }
    char** Values() { return values_.data(); }

  private:
    void Point();

    QList<QByteArray> texts_;
    std::vector<char*> values_;
    int count_ = 0;
};

}  // namespace gomoku::app
