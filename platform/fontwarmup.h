#pragma once
// The machine's font configuration read on a thread of its own while the program starts.
//
// The first window's text waits for fontconfig to read its configuration files and font caches
// (tens of files, a good part of the time to the first window). A TFontWarmUp made first thing
// in main() reads them on another processor while the application and its settings are set
// up; Wait() before the first window is made, so that the window's text finds them read and
// fontconfig never reads them twice. On one processor it changes nothing but the thread that
// does the reading.
#include <thread>

namespace platform {

class TFontWarmUp {
public:
    TFontWarmUp();
    TFontWarmUp(const TFontWarmUp&) = delete;
    TFontWarmUp& operator=(const TFontWarmUp&) = delete;
    ~TFontWarmUp(); // waits
    // Returns once the configuration is read (at once after the first call).
    void Wait();

private:
    std::thread thread_;
};

} // namespace platform
