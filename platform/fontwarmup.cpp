#include "platform/fontwarmup.h"

#include <fontconfig/fontconfig.h>

namespace platform {

// FcInit loads the configuration and the caches into fontconfig's current configuration, the
// one Qt's font database then asks; a second call finds it loaded.
TFontWarmUp::TFontWarmUp() : thread_([] { FcInit(); }) {}

TFontWarmUp::~TFontWarmUp() {
    Wait();
}

void TFontWarmUp::Wait() {
    if (thread_.joinable()) thread_.join();
}

} // namespace platform
