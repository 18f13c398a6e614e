#pragma once
#include <QPaintDevice>
#include <memory>

class QPainter;

namespace chart {

class LazyStateEngine;

// A paint device that passes all drawing on to another painter, in that painter's coordinates
// (the device's origin is the painter's origin under its world transform at construction). The
// painter is given a pen, brush, transform, clip and the rest of the state only when something
// is drawn, and only where they differ from what it already has: on devices that write every
// state change out (PDF, printer), code that saves and restores the painter around each small
// piece, as a graphics scene does for every item, then leaves no trace of the pieces that draw
// nothing. What is drawn, and where, is unchanged. size is the device's extent in those units.
// The painter must stay active while this device is painted on; its state is restored when
// this device is destroyed.
class LazyStateDevice : public QPaintDevice {
public:
    LazyStateDevice(QPainter &target, const QSize &size);
    ~LazyStateDevice() override;

    QPaintEngine *paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    std::unique_ptr<LazyStateEngine> engine;
    QPainter &target;
    QSize extent;
};

} // namespace chart
