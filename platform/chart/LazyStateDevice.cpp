#include "platform/chart/LazyStateDevice.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace chart {

// Keeps the state the drawing on the device has set and hands it to the target painter just
// before each drawing operation, comparing with what the painter was last given.
class LazyStateEngine : public QPaintEngine {
public:
    LazyStateEngine(QPainter &target)
        : QPaintEngine(QPaintEngine::AllFeatures), target(target), origin(target.worldTransform())
    {
        target.save();
        // A clip the painter already has stays under everything drawn here.
        if (target.hasClipping())
            outerClips.append(target.clipPath());
    }
    ~LazyStateEngine() override { target.restore(); }

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    // Keeps the clip, which the drawing's painter hands over in the units of the transform given
    // with it; the rest of the state is read from that painter when something is drawn.
    void updateState(const QPaintEngineState &state) override
    {
        const DirtyFlags flags = state.state();
        if (flags & DirtyTransform)
            transform = state.transform();
        if (flags & DirtyClipPath) {
            clip(transform.map(state.clipPath()), state.clipOperation());
        } else if (flags & DirtyClipRegion) {
            QPainterPath path;
            for (const QRect &rect : state.clipRegion())
                path.addRect(rect);
            clip(transform.map(path), state.clipOperation());
        } else if (flags & DirtyClipEnabled) {
            clipEnabled = state.isClipEnabled();
        }
    }

    void drawPath(const QPainterPath &path) override { drawn([&] { target.drawPath(path); }); }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override { polygon(points, count, mode); }
    void drawPolygon(const QPoint *points, int count, PolygonDrawMode mode) override { polygon(points, count, mode); }
    void drawRects(const QRectF *rects, int count) override { drawn([&] { target.drawRects(rects, count); }); }
    void drawRects(const QRect *rects, int count) override { drawn([&] { target.drawRects(rects, count); }); }
    void drawLines(const QLineF *lines, int count) override { drawn([&] { target.drawLines(lines, count); }); }
    void drawLines(const QLine *lines, int count) override { drawn([&] { target.drawLines(lines, count); }); }
    void drawEllipse(const QRectF &rect) override { drawn([&] { target.drawEllipse(rect); }); }
    void drawEllipse(const QRect &rect) override { drawn([&] { target.drawEllipse(rect); }); }
    void drawPoints(const QPointF *points, int count) override { drawn([&] { target.drawPoints(points, count); }); }
    void drawPoints(const QPoint *points, int count) override { drawn([&] { target.drawPoints(points, count); }); }
    void drawPixmap(const QRectF &rect, const QPixmap &pixmap, const QRectF &source) override
    {
        drawn([&] { target.drawPixmap(rect, pixmap, source); });
    }
    void drawTiledPixmap(const QRectF &rect, const QPixmap &pixmap, const QPointF &offset) override
    {
        drawn([&] { target.drawTiledPixmap(rect, pixmap, offset); });
    }
    void drawImage(const QRectF &rect, const QImage &image, const QRectF &source, Qt::ImageConversionFlags flags) override
    {
        drawn([&] { target.drawImage(rect, image, source, flags); });
    }
    void drawTextItem(const QPointF &position, const QTextItem &text) override
    {
        drawn([&] { target.drawTextItem(position, text); });
    }

private:
    // Draws on the page once the state the drawing needs has reached it.
    template <typename Draw>
    void drawn(const Draw &draw)
    {
        sync();
        draw();
    }

    template <typename Point>
    void polygon(const Point *points, int count, PolygonDrawMode mode)
    {
        sync();
        if (mode == PolylineMode)
            target.drawPolyline(points, count);
        else
            target.drawPolygon(points, count, mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
    }

    // The clip as the device's painter asked for it, kept as a list of areas to intersect.
    void clip(const QPainterPath &area, Qt::ClipOperation operation)
    {
        switch (operation) {
        case Qt::NoClip:
            clipEnabled = false;
            clips.clear();
            return;
        case Qt::ReplaceClip:
            clips = {area};
            break;
        case Qt::IntersectClip:
            clips.append(area);
            break;
        }
        clipEnabled = true;
    }

    // Gives the target painter the state drawing needs now, changing only what differs.
    void sync()
    {
        const QTransform world = transform * origin;
        QList<QPainterPath> wanted = outerClips;
        if (clipEnabled)
            wanted.append(clips);
        const QPainter &source = *painter();
        if (target.worldTransform() != world)
            target.setWorldTransform(world);
        if (target.pen() != source.pen())
            target.setPen(source.pen());
        if (target.brush() != source.brush())
            target.setBrush(source.brush());
        if (target.brushOrigin() != source.brushOrigin())
            target.setBrushOrigin(source.brushOrigin());
        if (target.font() != source.font())
            target.setFont(source.font());
        if (target.background() != source.background())
            target.setBackground(source.background());
        if (target.backgroundMode() != source.backgroundMode())
            target.setBackgroundMode(source.backgroundMode());
        if (target.renderHints() != source.renderHints()) {
            target.setRenderHints(target.renderHints(), false);
            target.setRenderHints(source.renderHints(), true);
        }
        if (target.compositionMode() != source.compositionMode())
            target.setCompositionMode(source.compositionMode());
        if (target.opacity() != source.opacity())
            target.setOpacity(source.opacity());
        if (!clipsApplied || wanted != appliedClips) {
            // Set last: a device writes the whole state out again with a new clip. Clip areas are
            // in the device's units; they go to the painter under the transform the drawing needs
            // (under the origin's when that transform cannot be undone).
            bool invertible = false;
            const QTransform toDrawing = transform.inverted(&invertible);
            if (!invertible)
                target.setWorldTransform(origin);
            // Areas added to the ones the painter has narrow its clip; any other change sets it anew.
            const bool extends = clipsApplied && !appliedClips.isEmpty() && appliedClips.size() <= wanted.size()
                                 && std::equal(appliedClips.cbegin(), appliedClips.cend(), wanted.cbegin());
            if (wanted.isEmpty()) {
                target.setClipping(false);
            } else {
                const qsizetype first = extends ? appliedClips.size() : 0;
                for (qsizetype index = first; index < wanted.size(); ++index)
                    target.setClipPath(invertible ? toDrawing.map(wanted[index]) : wanted[index],
                                       index == 0 ? Qt::ReplaceClip : Qt::IntersectClip);
            }
            appliedClips = wanted;
            clipsApplied = true;
        }
        if (target.worldTransform() != world)
            target.setWorldTransform(world);
    }

    QPainter &target;
    const QTransform origin;
    QTransform transform;
    bool clipEnabled = false;
    QList<QPainterPath> clips; // in the device's units, each narrowing the ones before
    QList<QPainterPath> outerClips;
    QList<QPainterPath> appliedClips;
    bool clipsApplied = false;
};

LazyStateDevice::LazyStateDevice(QPainter &target, const QSize &size)
    : engine(std::make_unique<LazyStateEngine>(target)), target(target), extent(size)
{
}

LazyStateDevice::~LazyStateDevice() = default;

QPaintEngine *LazyStateDevice::paintEngine() const
{
    return engine.get();
}

int LazyStateDevice::metric(PaintDeviceMetric metric) const
{
    const QPaintDevice &device = *target.device();
    switch (metric) {
    case PdmWidth:
        return extent.width();
    case PdmHeight:
        return extent.height();
    case PdmWidthMM:
        return int(extent.width() * 25.4 / device.logicalDpiX());
    case PdmHeightMM:
        return int(extent.height() * 25.4 / device.logicalDpiY());
    case PdmNumColors:
        return device.colorCount();
    case PdmDepth:
        return device.depth();
    case PdmDpiX:
        return device.logicalDpiX();
    case PdmDpiY:
        return device.logicalDpiY();
    case PdmPhysicalDpiX:
        return device.physicalDpiX();
    case PdmPhysicalDpiY:
        return device.physicalDpiY();
    case PdmDevicePixelRatio:
        return int(device.devicePixelRatio());
    case PdmDevicePixelRatioScaled:
        return int(device.devicePixelRatio() * devicePixelRatioFScale());
    }
    return QPaintDevice::metric(metric);
}

} // namespace chart
