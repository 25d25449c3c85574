#pragma once

namespace vimbrel {

// The progress dialog's arithmetic: a count shown as a whole percentage of
// (upper - lower), the lower bound not subtracted; only a change repaints.
class ProgressMeter {
public:
    // False when upper - lower is 0 or less; the bar then stays where it is.
    bool SetRange(int lower, int upper);
    // True when the shown percentage changed.
    bool SetPos(int count);
    int Percent() const { return m_percent; }

private:
    int m_lower = 0;
    int m_upper = 0;
    int m_percent = 0;
};

} // namespace vimbrel
