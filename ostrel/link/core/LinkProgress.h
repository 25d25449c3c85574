#pragma once
#include <optional>
#include <string>

#include "core/Clock.h"

namespace ostrel {

// A progress display repaints at most this often; the engine gathers the line's blocks for about
// this long between two looks at the display.
inline constexpr platform::Millis kProgressRepaintInterval{50};

// What a running exchange tells its progress display. The engine calls these on the thread
// that runs the exchange; a display on another thread marshals them itself.
// Order of every transfer: Begin, any number of SetPos, SetMessage with the final text, End.
class LinkProgress {
public:
    virtual ~LinkProgress() = default;
    // Sets the range and texts and shows the display for a new transfer; clears the cancel flag.
    virtual void Begin(int low, int high, const std::string& message, const std::string& caption) = 0;
    virtual void SetPos(int position) = 0;
    // Read after every SetPos; once set it stays set until the next Begin.
    virtual bool IsCancelled() const = 0;
    virtual void SetMessage(const std::string& text) = 0;
    virtual void End() = 0;
    // A display that paces its repaints may hold a new position back; this says how soon it wants
    // SetPos again to show it, so the engine's wait for the line ends then. Nothing held back:
    // the engine waits for the line alone.
    virtual std::optional<platform::Millis> HeldBackDue() const { return std::nullopt; }
};

} // namespace ostrel
