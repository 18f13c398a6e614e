#pragma once

namespace report {

class Report;

// The "Screen" device: the viewer a report is attached to. Generating to it fills the viewer.
// Either may die first: the viewer detaches itself when it dies, and a dying report tells the
// device, which forgets it.
class ScreenDevice {
public:
    virtual ~ScreenDevice() = default;
    // Generates the attached report into the viewer; returns the number of pages generated.
    // Exceptions of the run travel to the caller.
    virtual int generate() = 0;
    // Told by a report that names this device as its screen when the report dies. When it is the
    // attached report, the device forgets it and never reaches into it again; otherwise nothing.
    virtual void reportDestroyed(const Report &report) = 0;
};

} // namespace report
