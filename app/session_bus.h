#pragma once

namespace gomoku::app {

// Without a session bus, D-Bus is kept from starting one for the display (libdbus's autolaunch,
// slow, and it outlives the game): DBUS_SESSION_BUS_ADDRESS names where a session's bus would
// be, and nothing else, while the application object is made. The game needs no bus.
class SessionBusDefault {
  public:
    // Sets the variable where it is not set.
    SessionBusDefault();
    SessionBusDefault(const SessionBusDefault&) = delete;
    SessionBusDefault& operator=(const SessionBusDefault&) = delete;

    // Connects Qt to the bus, or lets it fail, and unsets the variable again: the programs that
    // the game starts (the web browser) get the environment as it was.
    void Release();

  private:
    bool ours_ = false;
};

}  // namespace gomoku::app
