#pragma once

#include <QString>

#include "helper_process.h"

namespace gomoku::e2e {

// A private Xvfb display for one test run or benchmark.
class XServer {
  public:
    // Starts the server and waits, at most timeoutMs, until it takes connections. Returns the
    // display name (":N"), or an empty string with the reason in error. screen is
    // WIDTHxHEIGHTxDEPTH.
    QString Start(const QString& program, int timeoutMs, QString& error,
                  const QString& screen = QStringLiteral("1280x1024x24"));
    void Stop() { server_.Stop(); }

  private:
    HelperProcess server_;
};

}  // namespace gomoku::e2e
