#pragma once
// What a drawing of a vector picture costs its renderer. The SVG renderer draws the picture
// once onto a paint device that paints nothing but keeps a tally of what it is asked to
// paint, each shape where the renderer puts it (through every <use>, transform and view box):
// outlines to fill and strokes with their width, joins and caps, the pictures it embeds at the
// area they cover, texts as their glyphs' outlines. The work of a drawing of any part of the
// picture at any size is counted from that tally before the drawing is made.
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <vector>

class QSvgRenderer;

namespace zeph {

class CVectorWork {
 public:
  // What renderer draws of its picture at size (the picture's own, in pixels).
  static CVectorWork Tally(QSvgRenderer& renderer, QSize size);

  // The work of drawing band (of the picture's own pixels) into size pixels, in the units of
  // kVectorPictureDrawWork. A shape is counted where the drawing shows it: in part where it
  // reaches outside, a little where it lies wholly outside.
  double Of(const QRectF& band, QSizeF size) const;
  // What the first drawing by a renderer takes more, whatever its size.
  double FirstDraw() const;
  // The shapes counted.
  qsizetype Shapes() const { return qsizetype(m_shapes.size()); }

  // One shape as counted at the picture's own size, from its own pixels' corner.
  struct Shape {
    enum class Kind : unsigned char { kFill, kStroke, kImage };
    Kind kind = Kind::kFill;
    bool cosmetic = false;  // a stroke whose width does not grow with the scale
    bool plain = true;      // filled with one opaque colour
    QRectF box;             // where it lies, with the reach of its stroke
    double cells = 0;       // the cells its outline crosses (a stroke's centre line); a
                            // picture's own pixels
    double perRadius = 0;  // a stroke's joins and caps: more cells for each pixel of its half-width
    double points = 0;     // the points of the outline the rasteriser walks
    double legs = 0;       // a stroke's points along its centre line, as a thin line is drawn
    double width = 0;      // a stroke's width
    double stroker = 0;    // a wide stroke's joins made by the stroker
    double area = 0;       // a picture's pixels as drawn
  };

 private:
  std::vector<Shape> m_shapes;
};

}  // namespace zeph
