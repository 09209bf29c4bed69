#pragma once

#include <sys/types.h>

#include <string>

namespace gomoku::e2e {

// A private Xvfb display for one test run. The server dies with this process.
class XServer {
  public:
    XServer() = default;
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    ~XServer() { Stop(); }

    // Starts the server and waits, at most timeoutMs, until it takes connections. Returns the
    // display name (":N"), or an empty string with the reason in error. screen is
    // WIDTHxHEIGHTxDEPTH.
    std::string Start(const std::string& program, int timeoutMs, std::string& error,
                      const std::string& screen = "1280x1024x24");
    void Stop();

  private:
    pid_t pid_ = -1;
};

}  // namespace gomoku::e2e
