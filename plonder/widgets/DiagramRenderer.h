#pragma once
#include <QPointF>
#include <QString>
#include <array>
#include <vector>

#include "plonder/core/CurveLists.h"
#include "plonder/core/Diagram.h"

class QPainter;

namespace plonder {

// What one drawing of the diagram shows.
struct DiagramScene {
    const CurveLists* lists = nullptr;
    const std::vector<CurveSample>* points = nullptr;  // the drawn curve
    const std::vector<CurveSample>* samples = nullptr; // its sampling data
    bool editMode = false;
    bool ready = true;
};

// Logical units of the diagram to device pixels: device = origin + logical * scale, each way.
struct DiagramMapping {
    double originX = 0, originY = 0;
    double scaleX = 1, scaleY = 1;
    double fontPixels = kCharHeight; // the label font's height on the device
    QPointF Map(double x, double y) const { return {originX + x * scaleX, originY + y * scaleY}; }
};

// Draws the time-current diagram on screen or on paper. The curves' points are computed once
// per change of the lists and kept; a paint only maps them.
class DiagramRenderer {
public:
    void Draw(QPainter& painter, const DiagramMapping& mapping, const DiagramLayout& layout, bool paper,
              const DiagramScene& scene);

    // How many times the listed curves were computed (the cache's test).
    int Computations() const { return m_computations; }

private:
    const std::vector<std::vector<CurveSample>>& Curves(const CurveLists& lists, CurveKind kind, bool paper);

    struct Cache {
        bool valid = false;
        unsigned revision = 0;
        std::vector<std::vector<CurveSample>> curves;
    };
    std::array<Cache, 6> m_cache; // three kinds, screen and paper
    int m_computations = 0;
};

} // namespace plonder
