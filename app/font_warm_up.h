#pragma once

#include <thread>

namespace gomoku::app {

// Reads the font configuration and the font caches on a thread of its own while Qt loads its
// platform and connects to the display, work that Qt would otherwise do on the main thread when
// the window first asks for its font, a few milliseconds of the start-up. Under a limit of the
// address space, or where no thread starts, the main thread does it as before.
class FontWarmUp {
  public:
    FontWarmUp();
    // Waits for it.
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    // Waits for it, so that two threads never read the same configuration at once. Before Qt's
    // first font.
    void Wait();

  private:
    std::thread reader_;
};

}  // namespace gomoku::app
