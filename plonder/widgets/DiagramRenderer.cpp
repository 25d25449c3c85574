/*
 * Paints the diagram in layers: grid, labels, the title block on paper, listed curves, the drawn
 * curve, legends, and last the sample ticks. Positions are worked out in logical layout units, and
 * a small canvas wrapper maps them to device pixels, so screen and paper share the same drawing
 * code and differ in offsets and pen widths. Curve points come from a cache that is refilled when
 * the lists' revision changes. Draw must set the font before anything measures or writes text,
 * because the legend code takes its metrics from the painter.
 */
#include "plonder/widgets/DiagramRenderer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

namespace plonder {
namespace {

const QColor kMajorGrid(0, 128, 128);
const QColor kMinorGrid(192, 192, 192);

// Takes logical coordinates and draws on the painter in device pixels. It holds references, so the
// painter and mapping must outlive it.
class Canvas {
public:
    Canvas(QPainter& p, const DiagramMapping& m) : m_p(p), m_m(m) {}

    QPen Pen(const QColor& colour, double logicalWidth, Qt::PenStyle style = Qt::SolidLine) const
    {
        // Width 0 is Qt's cosmetic pen, one device pixel at any scale, which keeps thin lines
        // visible on a small view. Wider pens scale: 10 units at a scaleX of 0.5 give 5 pixels.
        QPen pen(colour, logicalWidth <= 1 ? 0 : logicalWidth * m_m.scaleX, style);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        return pen;
    }
    void Line(double x1, double y1, double x2, double y2) { m_p.drawLine(m_m.Map(x1, y1), m_m.Map(x2, y2)); }
    void Text(double x, double y, const QString& text, bool rightAligned = false)
    {
        const QPointF at = m_m.Map(x, y);
        // The box is far wider than any label, so alignment alone places the text: x is its left
        // edge, or its right edge when right-aligned, and y is its top.
        constexpr double kWide = 100000;
        const double h = m_m.fontPixels * 2;
        const QRectF box = rightAligned ? QRectF(at.x() - kWide, at.y(), kWide, h) : QRectF(at.x(), at.y(), kWide, h);
        m_p.drawText(box, Qt::AlignTop | (rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::TextDontClip, text);
    }
    void Rect(double l, double t, double r, double b) { m_p.drawRect(QRectF(m_m.Map(l, t), m_m.Map(r, b))); }
    QPainter& P() { return m_p; }
    const DiagramMapping& M() const { return m_m; }

private:
    QPainter& m_p;
    const DiagramMapping& m_m;
};

void DrawGrid(Canvas& c, const DiagramLayout& l)
{
    const int bottom = l.graphTop + l.graphHeight, right = l.graphLeft + l.graphWidth;
    auto vertical = [&](double m) {
        // The 1000 ms is just a valid time to go with the multiple; the x result is what counts.
        // The result is dereferenced untested, so tick values must lie in the range CurveToScreen
        // accepts.
        const auto p = CurveToScreen(l, m, 1000);
        c.Line(p->x, bottom, p->x, l.graphTop);
    };
    auto horizontal = [&](double s) {
        // Ticks are in seconds while CurveToScreen takes milliseconds, hence the factor 1000.
        const auto p = CurveToScreen(l, 1, s * 1000);
        c.Line(l.graphLeft, p->y, right, p->y);
    };
    c.P().setPen(c.Pen(kMajorGrid, 1));
    for (double m : MajorMultiples())
        vertical(m);
    c.P().setPen(c.Pen(kMinorGrid, 1));
    for (double m : MinorMultiples())
        vertical(m);
    c.P().setPen(c.Pen(kMajorGrid, 1));
    for (double s : MajorSeconds())
        horizontal(s);
    for (double s : MinorSeconds()) {
        // The pen is chosen anew for each line so the red dotted style does not carry over to the
        // next. The comparison is exact and needs the tick table to hold the same 0.045 value.
        c.P().setPen(s == 0.045 ? c.Pen(QColor(255, 0, 0), 1, Qt::DotLine) : c.Pen(kMinorGrid, 1));
        horizontal(s);
    }
}

void DrawLabels(Canvas& c, const DiagramLayout& l, bool paper)
{
    c.P().setPen(Qt::black);
    for (double m : MajorMultiples()) {
        const std::string text = FormatTickLabel(m);
        // Shifting left by half a character centres a one-character label on its grid line, and a
        // whole character does so for a two-character one.
        const int x = static_cast<int>(ExactX(l, m));
        c.Text(x - (text.size() == 1 ? kCharWidth / 2 : kCharWidth), l.xLabelY, QString::fromStdString(text));
    }
    int index = 0;
    for (double s : LabelSeconds()) {
        const int y = static_cast<int>(ExactY(l, s, paper ? 0.06 : 0.0)) - kCharHeight / 2;
        c.Text(l.yLabelRight, y, QString::fromStdString(FormatTickLabel(s)), true);
        // The caption goes beside the fifth label, so it depends on the order of LabelSeconds.
        if (++index == 5) {
            if (paper)
                c.Text(l.yLabelRight + 500, y - 5, QStringLiteral("Min. Clearing Time"), true);
            else
                c.Text(l.yLabelRight + 180, y, QStringLiteral("Min. Clearing Time"), true);
        }
    }
    // axis titles
    c.Text(paper ? l.graphWidth / 2 : l.graphLeft + l.graphWidth / 2 - 10 * kCharWidth, l.xTitleY,
           QStringLiteral("Multiples of Pickup"));
    // The axis title is stacked one letter per row; after the loop, top is already the row for the
    // unit.
    int top = l.graphHeight / 2 - kCharHeight;
    const int step = paper ? kCharHeight + 71 : kCharHeight + 1;
    for (const char* letter : {"T", "i", "m", "e"}) {
        c.Text(l.yTitleX, top, QString::fromLatin1(letter));
        top += step;
    }
    c.Text(l.yTitleX - 3, top, QStringLiteral("(S)"));
}

void DrawTitleBlock(Canvas& c, const DiagramLayout& l)
{
    const int a = kMargin;
    c.P().setPen(c.Pen(Qt::black, 1));
    // Without a brush the frame is not filled, whatever brush the painter had before.
    c.P().setBrush(Qt::NoBrush);
    c.Rect(1150, l.graphTop + a, 1900, l.graphTop + a + 330);
    const int x = 1152 + 4 * kCharWidth;
    const int y = l.graphTop + a + kCharHeight + 32;
    c.Text(x, y, QStringLiteral("ORVEX T-C CURVE DIAGRAM"));
    c.Text(x, y + 80, QStringLiteral("AVERAGE CLEARING TIME"));
    c.Text(x, y + 160, QStringLiteral("VARIATIONS \u00b110% or 0.01 SECONDS"));
}

void DrawPolyline(Canvas& c, const DiagramLayout& l, const std::vector<CurveSample>& points)
{
    // Points without a screen position are skipped, and their neighbours are joined directly
    // across the gap. Fewer than two remaining points draw nothing.
    QPolygonF line;
    line.reserve(static_cast<int>(points.size()));
    for (const CurveSample& p : points)
        if (const auto s = CurveToScreen(l, p.multiple, p.ms))
            line << c.M().Map(s->x, s->y);
    if (line.size() >= 2)
        c.P().drawPolyline(line);
}

QColor ToColour(const Rgb& rgb) { return QColor(rgb.r, rgb.g, rgb.b); }

QString LegendRowText(CurveKind kind, const CurveLists& lists, int row)
{
    // Rows count from 1 and list slots from 0.
    return QString::fromStdString(LegendText(kind, lists.Slot(kind, row - 1), row));
}

void DrawLegend(Canvas& c, const DiagramLayout& l, bool paper, CurveKind kind, const CurveLists& lists, int widening)
{
    const int n = lists.Count(kind);
    if (n == 0)
        return;
    const int b = kCharWidth, ch = kCharHeight;
    const LegendBox box = LegendBoxFor(kind, l, n, paper, widening);
    c.P().setPen(c.Pen(Qt::black, 1));
    // The white fill hides the grid and curves under the box, which is why legends are drawn after
    // them.
    c.P().setBrush(Qt::white);
    c.Rect(box.left, box.top, box.right, box.bottom);
    c.P().setBrush(Qt::NoBrush);
    const bool defined = kind == CurveKind::Defined;
    // a box cut at the graph's edge keeps its line and text inside it
    const int lineEnd = std::min(box.left + (defined ? 6 : 3) * b + 2, box.right - kMargin);
    const int textX = LegendTextLeft(kind, box);
    // a text the widest box cannot hold is cut short with an ellipsis, inside the box
    const QFontMetricsF metrics(c.P().font(), c.P().device());
    // The font metrics measure device pixels, so the logical room is scaled to match. A negative
    // room becomes 0.
    const double room = std::max(0, LegendTextRoom(kind, box)) * c.M().scaleX;
    for (int i = 1; i <= LegendRowsShown(l, n, paper); ++i) {
        // On screen the line runs at half the character height below the top of its text. On paper
        // the rows are 72 units apart, with the first text 2 units below the box top.
        const int lineY = paper ? box.top + 72 * i - ch / 2 - 40 : box.top + i * (ch + 2) - ch / 2;
        const int textY = paper ? box.top + 72 * i - 70 : box.top + 2 * i + (i - 1) * ch;
        // Same colour lookup by kind and slot as for the curve itself, so row and curve match.
        c.P().setPen(c.Pen(ToColour(CurveColour(kind, i - 1)), 1));
        c.Line(box.left + b + 2, lineY, lineEnd, lineY);
        c.P().setPen(Qt::black);
        c.Text(textX, textY, metrics.elidedText(LegendRowText(kind, lists, i), Qt::ElideRight, room));
    }
}

// The three legends, the boxes moved left as far as the widest defined text needs.
void DrawLegends(Canvas& c, const DiagramLayout& l, bool paper, const CurveLists& lists)
{
    const QFontMetricsF metrics(c.P().font(), c.P().device());
    double widest = 0;
    // Measures just the rows that will be shown, so a long text further down the list does not
    // widen the boxes.
    for (int i = 1; i <= LegendRowsShown(l, lists.Count(CurveKind::Defined), paper); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(LegendRowText(CurveKind::Defined, lists, i)));
    // The width goes back to logical units and is rounded up so the text is not short of room: 201
    // pixels at a scale of 2 are 100.5, thus 101. All three boxes get the same widening, which
    // keeps them in step.
    const int widening = LegendWidening(l, paper, static_cast<int>(std::ceil(widest / c.M().scaleX)),
                                        lists.Count(CurveKind::UserIec), lists.Count(CurveKind::UserAnsi));
    for (CurveKind kind : {CurveKind::Defined, CurveKind::UserIec, CurveKind::UserAnsi})
        DrawLegend(c, l, paper, kind, lists, widening);
}

} // namespace

const std::vector<std::vector<CurveSample>>& DiagramRenderer::Curves(const CurveLists& lists, CurveKind kind,
                                                                     bool paper)
{
    const int k = kind == CurveKind::Defined ? 0 : kind == CurveKind::UserIec ? 1 : 2;
    // Two slots per kind, screen then paper: UserIec on paper is 1 * 2 + 1 = 3. Drawing on paper
    // therefore leaves the screen curves cached.
    Cache& cache = m_cache[static_cast<std::size_t>(k * 2 + (paper ? 1 : 0))];
    // The revision number alone decides whether the slot is current, not which lists object was
    // passed. The returned reference stays good until this slot is refilled.
    if (!cache.valid || cache.revision != lists.Revision()) {
        cache.curves.clear();
        for (const CurveEntry& e : lists.List(kind))
            cache.curves.push_back(ComputeCurve(kind, e.set, paper));
        cache.revision = lists.Revision();
        cache.valid = true;
        ++m_computations;
    }
    return cache.curves;
}

void DiagramRenderer::Draw(QPainter& painter, const DiagramMapping& mapping, const DiagramLayout& l, bool paper,
                           const DiagramScene& scene)
{
    Canvas c(painter, mapping);
    QFont font(QStringLiteral("Courier"));
    font.setStyleHint(QFont::TypeWriter);
    // Qt needs a pixel size above 0, so a tiny scale that rounds to 0 still gets 1. The font, pen,
    // brush and hint set while drawing stay on the painter afterwards.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(mapping.fontPixels))));
    painter.setFont(font);
    painter.setRenderHint(QPainter::Antialiasing, false);

    DrawGrid(c, l);
    DrawLabels(c, l, paper);
    if (paper)
        DrawTitleBlock(c, l);
    // A scene that is not ready, or has no lists, still shows the empty diagram with grid and
    // labels.
    if (!scene.ready || !scene.lists)
        return;
    const double curveWidth = paper ? 10 : 2;
    for (CurveKind kind : {CurveKind::Defined, CurveKind::UserIec, CurveKind::UserAnsi}) {
        const auto& curves = Curves(*scene.lists, kind, paper);
        for (std::size_t slot = 0; slot < curves.size(); ++slot) {
            painter.setPen(c.Pen(ToColour(CurveColour(kind, static_cast<int>(slot))), curveWidth));
            DrawPolyline(c, l, curves[slot]);
        }
    }
    if (scene.points && !scene.points->empty()) {
        // The round cap turns each point into a dot 4 logical units across; the thin line joining
        // them follows with its own pen.
        painter.setPen(c.Pen(Qt::black, 4));
        for (const CurveSample& p : *scene.points)
            if (const auto s = CurveToScreen(l, p.multiple, p.ms))
                painter.drawPoint(mapping.Map(s->x, s->y));
        painter.setPen(c.Pen(Qt::black, 1));
        DrawPolyline(c, l, *scene.points);
    }
    DrawLegends(c, l, paper, *scene.lists);
    // Sample ticks are 4 logical units high, centred on the sample, and come last so that legends
    // do not cover them.
    if (scene.editMode && scene.samples) {
        painter.setPen(c.Pen(QColor(0, 0, 255), 1));
        for (const CurveSample& s : *scene.samples)
            if (const auto p = CurveToScreen(l, s.multiple, s.ms))
                c.Line(p->x, p->y - 2, p->x, p->y + 2);
    }
}

} // namespace plonder
