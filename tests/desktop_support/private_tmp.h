#pragma once

namespace gomoku::e2e {

// mutter and kwin_wayland start an Xwayland on the lowest X display that is free, which another
// test's Xvfb may take at the same moment. Runs this test again, once, in mount, network and
// process namespaces of its own (as root, or as root of a user namespace of its own), with a /tmp
// and a /proc of its own: its X displays, their sockets in the file system and in the abstract
// namespace, meet no other. Returns true once inside; false, with the reason on standard error,
// where that cannot be done.
bool EnterPrivateTmp(char** argv);

}  // namespace gomoku::e2e
