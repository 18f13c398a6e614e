#pragma once

namespace report {

// The "Screen" device: the viewer a report is attached to. Generating to it fills the viewer.
class ScreenDevice {
public:
    virtual ~ScreenDevice() = default;
    // Generates the attached report into the viewer; returns the number of pages generated.
    // Exceptions of the run travel to the caller.
    virtual int generate() = 0;
};

} // namespace report
