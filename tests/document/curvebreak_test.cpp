// Break of a curve: where the curve is cut and what becomes of its pieces, offered and kept,
// against the curve worked out in long double, and the drawing saved and opened again.
#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/curvereference.h"
#include "doc_fixture.h"
#include "document/document.h"
#include "document/drawingfile.h"
#include "items/intersect.h"
#include "support/filestatus.h"

namespace {

using Real = long double;

using Reference = CurveReference;

// Every item's kind and shape, as text, in order: the file keeps items by kind, and control
// points to fifteen figures.
std::vector<std::string> ShapesOf(const CZephDoc& doc) {
  std::vector<std::string> shapes;
  for (int i = 0; i < doc.GetItemCount(); ++i) {
    const CDrawItem* item = doc.GetItem(i);
    std::string shape = std::to_string(item->GetType());
    for (int h = 0; h < item->GetHandleCount(); ++h) {
      shape +=
          " " + std::to_string(item->GetHandleX(h)) + "," + std::to_string(item->GetHandleY(h));
    }
    if (item->GetType() == kItemBezier) {
      for (int k = 0; k < 2; ++k) {
        double x = 0;
        double y = 0;
        item->GetControlPoint(k, x, y);
        char text[64];
        std::snprintf(text, sizeof text, " %.6f,%.6f", x, y);
        shape += text;
      }
    }
    shapes.push_back(shape);
  }
  std::sort(shapes.begin(), shapes.end());
  return shapes;
}

class CurveBreakTest : public DocumentTest {
 protected:
  void TearDown() override {
    CZephDoc::FreeSplitPieces();
    DocumentTest::TearDown();
  }
};

// The curve (140, 47) (78, 112) (31, 62) (71, 94) mm crossed by the line x = 69 mm: it turns
// back on itself above the line, so that the rounded crossings lie just beyond a highest or
// lowest point of the curve. Every cut lies where its parameter says, every piece offered and
// every stretch kept lies on the curve, and the drawing comes back as it was saved.
TEST_F(CurveBreakTest, TheCurveCutByAVerticalLineIsCutOnItAndItsPiecesFollowIt) {
  for (const std::string keep : {"101", "010", "110", "011", "100", "001"}) {
    SCOPED_TRACE(keep);
    CZephDoc doc;
    DrawItemPtr made = CreateItem(kItemBezier);
    made->SetStart(140000, 47000);
    made->SetControlPoint(0, 78000.0, 112000.0);
    made->SetControlPoint(1, 31000.0, 62000.0);
    made->SetEnd(71000, 94000);
    const Reference reference(*made);
    CDrawItem* curve = Add(doc, std::move(made));
    Add(doc, MakeLine(69000, 20000, 69000, 130000));
    ASSERT_EQ(doc.SplitItemAtCrossings(curve), 4);
    std::vector<Real> parameters;
    for (int i = 0; i < g_splitCount; ++i) {
      const auto k = static_cast<std::size_t>(i);
      parameters.push_back(g_splitParam[k]);
      Real x = 0;
      Real y = 0;
      reference.At(g_splitParam[k], x, y);
      EXPECT_LE(std::hypot(x - g_splitX[k], y - g_splitY[k]), 2) << "cut " << i;
      EXPECT_LE(std::abs(Real(g_splitX[k]) - (i == 0 ? 140000 : i == 3 ? 71000 : 69000)), 1);
    }
    for (int i = 0; i + 1 < g_splitCount; ++i) {
      const CDrawItem* piece = g_splitPieces[static_cast<std::size_t>(i)];
      ASSERT_NE(piece, nullptr);
      EXPECT_LE(reference.Apart(*piece, parameters[static_cast<std::size_t>(i)],
                                parameters[static_cast<std::size_t>(i) + 1]),
                2)
          << "piece " << i;
    }
    for (std::size_t i = 0; i < keep.size(); ++i) g_splitKeep[i] = keep[i] == '1' ? 1 : 0;
    ASSERT_EQ(doc.KeepItemSections(curve), 1);
    // The stretches kept, in list order after the line: the runs of kept pieces.
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    for (std::size_t i = 0; i < keep.size(); ++i) {
      if (keep[i] != '1') continue;
      if (i > 0 && keep[i - 1] == '1') {
        runs.back().second = i + 1;
      } else {
        runs.push_back({i, i + 1});
      }
    }
    ASSERT_EQ(doc.GetItemCount(), static_cast<int>(runs.size()) + 1);
    for (std::size_t r = 0; r < runs.size(); ++r) {
      const CDrawItem* stretch = doc.GetItem(static_cast<int>(r) + 1);
      ASSERT_EQ(stretch->GetType(), kItemBezier);
      EXPECT_TRUE(stretch->IsValid());
      EXPECT_LE(reference.Apart(*stretch, parameters[runs[r].first], parameters[runs[r].second]), 2)
          << "run " << r;
    }
    // Saved and opened again: the same drawing.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("broken.zpd"));
    doc.WriteDrawingFile(path);
    ASSERT_EQ(g_fileStatus, kFileOk);
    CZephDoc opened;
    ASSERT_EQ(opened.ReadDrawingFile(path, kReadOpen), 1);
    EXPECT_EQ(ShapesOf(opened), ShapesOf(doc));
  }
}

}  // namespace
