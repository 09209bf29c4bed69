#include "app/font_warm_up.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

#include "app/resource_check.h"

namespace gomoku::app {

FontWarmUp::FontWarmUp() {
    // Under a limit the check before Qt has counted the room for one reader, in its own order.
    if (AddressSpaceLimited()) {
        return;
    }
    try {
        // A configuration that fails to load here fails again, and is reported, where Qt asks.
        reader_ = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
    }
}

FontWarmUp::~FontWarmUp() {
    Wait();
}

void FontWarmUp::Wait() {
    if (reader_.joinable()) {
        reader_.join();
    }
}

}  // namespace gomoku::app
