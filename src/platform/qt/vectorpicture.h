#pragma once
// A vector picture (SVG) keeps its document and is drawn anew for every size asked for. Before
// a drawing is made, its work is counted from what the renderer asks to paint (CVectorWork):
// a quick drawing is made at once; on the screen any other is made away from the
// user-interface thread, while the kept drawing stands in for it scaled to where it falls (or
// a plain frame the first time), and the owner is told when it is ready. A drawing larger
// than one drawing's work is drawn whole once at the largest scale within it, and larger
// views are cut from that drawing and scaled.
#include <QByteArray>
#include <QSize>
#include <functional>
#include <memory>

#include "platform/picturecodec.h"

namespace zeph {

// The picture of an SVG document's data (inflated), its renderer's work counted; null, with
// status set, when the renderer cannot read it or it has no size, or it cannot be drawn
// within one drawing's work at an eighth of its size.
std::unique_ptr<CPictureSource> LoadVectorPicture(QByteArray data, int& status);

// What vector pictures drew since the program started: the drawings made (at once and away
// from the user-interface thread), the stand-ins given meanwhile, the drawings dropped as a
// newer one was asked for (before they began or once made), the counted work and size of the
// last drawing made, and the most pixels of one image made on the user-interface thread for
// the screen (drawn, scaled or cut). For tests and benchmarks.
struct VectorDrawWork {
  qint64 draws = 0;
  qint64 drawnLater = 0;
  qint64 standIns = 0;
  qint64 dropped = 0;
  double lastWork = 0;
  QSize lastSize;
  qint64 mostPixelsHere = 0;
};
VectorDrawWork LastVectorDrawWork();
// Counts from nothing again. For tests.
void ResetVectorDrawWork();
// Waits until every drawing under way away from the user-interface thread has ended, and
// delivers what they handed over. For tests.
void WaitForVectorDrawings();

// The work a drawing of band of picture (a vector picture's) into size pixels is counted at;
// -1 for any other picture. For tests and benchmarks.
double VectorPictureWork(const CPictureSource& picture, const DcRect& band, QSize size);

}  // namespace zeph
