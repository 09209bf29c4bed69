// Plugs a pointer and a keyboard into kwin_wayland's seat through its fake-input protocol, as a
// mouse and keys would be: a headless kwin has no input device. Prints "ready" once kwin offers
// the protocol (of version 4) and has the device, then reads one command a line from standard input
// and prints "ok" once kwin has taken it in:
//   move X Y        the pointer to X, Y of the screen, in logical pixels
//   button CODE 1|0 a button (evdev code, 272 is the left one) pressed or released
//   key CODE 1|0    a key (evdev code, 28 is Enter) pressed or released
// It ends, and the device goes, when standard input closes.
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "fake-input-client-protocol.h"

namespace {

struct Globals {
    org_kde_kwin_fake_input* input = nullptr;
};

void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
            std::uint32_t version) {
    // Absolute motion came with version 3, keys with 4.
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4) {
        static_cast<Globals*>(data)->input = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
    }
}

void GlobalRemove(void*, wl_registry*, std::uint32_t) {}

constexpr wl_registry_listener kRegistryListener{Global, GlobalRemove};

bool Apply(org_kde_kwin_fake_input* input, const char* line) {
    char command[16] = {};
    double x = 0;
    double y = 0;
    unsigned code = 0;
    unsigned state = 0;
    if (std::sscanf(line, "move %lf %lf", &x, &y) == 2) {
        org_kde_kwin_fake_input_pointer_motion_absolute(input, wl_fixed_from_double(x),
                                                        wl_fixed_from_double(y));
        return true;
    }
    if (std::sscanf(line, "%15s %u %u", command, &code, &state) == 3 && state <= 1) {
        if (std::strcmp(command, "button") == 0) {
            org_kde_kwin_fake_input_button(input, code, state);
            return true;
        }
        if (std::strcmp(command, "key") == 0) {
            org_kde_kwin_fake_input_keyboard_key(input, code, state);
            return true;
        }
    }
    return false;
}

}  // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "fake_input: cannot connect to the Wayland display\n");
        return 1;
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &globals);
    // kwin offers the protocol a moment after its first clients may connect: waited for, as
    // long as the test waits.
    while (globals.input == nullptr) {
        if (wl_display_dispatch(display) < 0) {
            std::fprintf(stderr, "fake_input: the compositor went away\n");
            return 1;
        }
    }
    // kwin takes no input from a client that has not said who it is.
    org_kde_kwin_fake_input_authenticate(globals.input, "Kestrova tests", "a player's clicks");
    if (wl_display_roundtrip(display) < 0) {
        std::fprintf(stderr, "fake_input: the compositor refused the device\n");
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);

    int status = 0;
    char line[128];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        if (!Apply(globals.input, line)) {
            std::fprintf(stderr, "fake_input: cannot read the command %s", line);
            status = 1;
            break;
        }
        if (wl_display_roundtrip(display) < 0) {
            std::fprintf(stderr, "fake_input: the compositor went away\n");
            status = 1;
            break;
        }
        std::puts("ok");
        std::fflush(stdout);
    }
    org_kde_kwin_fake_input_destroy(globals.input);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return status;
}
