#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

// What the X server shows, counted from outside the window's own rendering: a second connection
// to the display watches the root window for damage and takes the time of each change. A frame a
// window renders but the server never gets (or gets late) counts here as a passer-by sees it.
//
// Changes less than kSameFrameNs apart are one frame: one frame reaches the server as several
// images when its dirty region has several rectangles.
class ScreenFrames {
public:
    // Watches $DISPLAY; available() is false when there is no X display or no DAMAGE extension.
    ScreenFrames();
    ~ScreenFrames();
    ScreenFrames(const ScreenFrames&) = delete;
    ScreenFrames& operator=(const ScreenFrames&) = delete;

    bool available() const { return m_connection != nullptr; }
    // The frames seen so far, on the monotonic clock, ascending.
    std::vector<std::int64_t> frames() const;

    static constexpr std::int64_t kSameFrameNs = 4'000'000;

private:
    void watch();

    struct xcb_connection_t* m_connection = nullptr;
    std::uint32_t m_damage = 0;
    std::uint8_t m_firstEvent = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<std::int64_t> m_frames;
};
