#include "private_tmp.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace gomoku::e2e {

bool EnterPrivateTmp(char** argv) {
    constexpr char kInside[] = "GOMOKU_PRIVATE_TMP";
    if (std::getenv(kInside) != nullptr) {
        return true;
    }
    setenv(kInside, "1", 1);
    // A /proc of the new process namespace: kwin_wayland tells its clients by their
    // /proc/PID/exe, with the process ids of its own namespace.
    std::vector<const char*> command = {"unshare", "--mount",      "--net",       "--pid",
                                        "--fork",  "--kill-child", "--mount-proc"};
    if (geteuid() != 0) {
        command.insert(command.begin() + 1, {"--user", "--map-root-user"});
    }
    // The abstract sockets of X live in the network namespace, the lock files and sockets in /tmp;
    // whatever the compositors start ends with this process, the first of its process namespace.
    command.insert(command.end(),
                   {"sh", "-c",
                    "mount -t tmpfs -o mode=1777 tmpfs /tmp && mkdir -m 1777 /tmp/.X11-unix "
                    "&& exec \"$0\" \"$@\""});
    for (char** argument = argv; *argument != nullptr; ++argument) {
        command.push_back(*argument);
    }
    command.push_back(nullptr);
    execvp(command[0], const_cast<char* const*>(command.data()));
    std::fprintf(stderr, "FAIL: cannot run unshare (util-linux): %s\n", std::strerror(errno));
    return false;
}

}  // namespace gomoku::e2e
