// The flyout list: its rows for each tool with sub-modes, the looks of an entry, the current
// sub-mode shown, and the mouse reported to the view (or given to it while it holds the mouse).
#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <vector>

#include "controls/bufferedwnd.h"
#include "editor/buttoncolours.h"
#include "editor/editorstate.h"
#include "editor/flyouttools.h"
#include "editor/tooltable.h"
#include "platform/qt/imagecontext.h"
#include "support/log.h"
#include "support/screen.h"
#include "common/statereset.h"

namespace zeph::testing {
namespace {

// A view that records the presses it is given.
class COwnerStub final : public CBufferedWnd {
 public:
  // Each press is kept in the view's own coordinates, so a test can check how a point given to the
  // list was mapped onto the view.
  std::vector<QPoint> presses;
  void OnLButtonDown(unsigned, QPoint point) override { presses.push_back(point); }
};

// Each test starts from a reset editor state with a display set up, a 300 by 200 owner view shown,
// and a flyout list made as that view's child. Any glitch logged during a test fails it unless the
// test has called ExpectGlitch.
class FlyoutTest : public ::testing::Test {
 protected:
  static constexpr int kListWidth = 130;
  static constexpr int kListHeight = 200;  // room for six rows of the default font

  void SetUp() override {
    ResetThroughEditor();
    // The 8 by 8 image is only a surface for SetUpDisplay to read the display from; nothing is
    // drawn on it afterwards.
    QImage screen(8, 8, QImage::Format_RGB32);
    CImageContext dc(screen);
    SetUpDisplay(dc);
    SetUpOverlayXorColours();  // from the display's colours, as at start-up
    m_owner = std::make_unique<COwnerStub>();
    m_owner->resize(300, 200);
    m_owner->show();
    m_list = new CFlyoutTools(m_owner.get());  // owned by the view, as its child
  }

  void TearDown() override {
    // The mouse is released before the view is destroyed, so a capture taken by a test does not
    // outlast its view.
    m_owner->ReleaseCapture();
    m_owner.reset();
    // Only the first glitch's code and number are kept, so they are what the message reports.
    if (!m_glitchExpected) {
      EXPECT_EQ(g_glitchCount, 0) << "glitch " << g_firstGlitchCode << "/" << g_firstGlitchNumber;
    }
    ResetThroughEditor();
  }

  // Both steps must succeed: SetTool returns the number of rows, which must be above zero, and
  // CreateAt returns 1. The posted events are then flushed and the list repainted, so that its
  // back buffer holds the rows before any pixel is read.
  void Show(int tool, int numbered) {
    ASSERT_GT(m_list->SetTool(tool, numbered), 0);
    ASSERT_EQ(m_list->CreateAt(40, 20, kListWidth, kListHeight), 1);
    QApplication::sendPostedEvents();
    m_list->Invalidate();
    m_list->UpdateWindow();
  }

  // Pixels come back as ColourRef values, so they can be compared with Rgb(colour), which keeps
  // only the bits of kColourMask.
  ColourRef Pixel(int x, int y) const {
    const QRgb rgb = m_list->BackBuffer().pixel(x, y);
    return MakeColour(qRed(rgb), qGreen(rgb), qBlue(rgb));
  }
  static ColourRef Rgb(ColourRef colour) { return colour & kColourMask; }
  // Top of entry index.
  int EntryTop(int index) const { return index * (m_list->GetRowHeight() + 10) + 3; }
  // Whether any pixel of the row's text area holds the colour.
  bool RowHasColour(int index, ColourRef colour) const {
    // The area scanned runs from one pixel below the entry's top to one pixel above its bottom
    // edge, and from x 4 to x 123, which keeps it inside the entry's edges. With a row height of
    // 20, entry 1 starts at 1 * (20 + 10) + 3 = 33.
    const int top = EntryTop(index);
    for (int y = top + 1; y < top + m_list->GetRowHeight() + 2; ++y) {
      for (int x = 4; x < kListWidth - 6; ++x) {
        if (Pixel(x, y) == Rgb(colour)) return true;
      }
    }
    return false;
  }

  // Only the first glitch is checked against the code and number; any later glitches only raise
  // g_glitchCount.
  void ExpectGlitch(int code, int number) {
    m_glitchExpected = true;
    EXPECT_GE(g_glitchCount, 1);
    EXPECT_EQ(g_firstGlitchCode, code);
    EXPECT_EQ(g_firstGlitchNumber, number);
  }

  std::unique_ptr<COwnerStub> m_owner;
  CFlyoutTools* m_list = nullptr;
  bool m_glitchExpected = false;
};

TEST_F(FlyoutTest, EachToolWithSubModesListsItsRowsPlainAndNumbered) {
  struct Case {
    int tool;
    int count;
    const char16_t* first;
    const char16_t* last;
  };
  const Case cases[] = {
      {8, 3, u"Square", u"Regular polygon"},
      {10, 2, u"Fillet", u"Chamfer"},
      {14, 6, u"Move an item", u"Split a point"},
      {20, 5, u"Identify", u"Delete"},
  };
  // The numbered form puts the row's 1-based number and two spaces in front of the text; for
  // example, row 2 of 2 for tool 10 becomes "2  Chamfer".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    EXPECT_EQ(m_list->SetTool(c.tool, 0), c.count);
    EXPECT_EQ(m_list->GetTool(), c.tool);
    EXPECT_EQ(m_list->GetEntryText(0), QString::fromUtf16(c.first));
    EXPECT_EQ(m_list->GetEntryText(c.count - 1), QString::fromUtf16(c.last));
    EXPECT_EQ(m_list->SetTool(c.tool, 1), c.count);
    EXPECT_EQ(m_list->GetEntryText(0), QStringLiteral("1  ") + QString::fromUtf16(c.first));
    EXPECT_EQ(m_list->GetEntryText(c.count - 1),
              QString::number(c.count) + QStringLiteral("  ") + QString::fromUtf16(c.last));
  }
}

TEST_F(FlyoutTest, ToolWithoutSubModesIsRefusedAndTheListKeepsItsRows) {
  ASSERT_EQ(m_list->SetTool(14, 1), 6);
  // A tool with no sub-modes gives 0 and logs glitch 3203, and the list's earlier tool and its six
  // rows stay as they were.
  EXPECT_EQ(m_list->SetTool(15, 0), 0);
  ExpectGlitch(3203, 1);
  EXPECT_EQ(m_list->GetTool(), 14);
  EXPECT_EQ(m_list->GetEntryCount(), 6);
}

TEST_F(FlyoutTest, WithoutAnOwnerViewNothingIsShown) {
  CFlyoutTools orphan(nullptr);
  orphan.SetTool(8, 0);
  // With no owner view, CreateAt gives 0 and the list stays hidden.
  EXPECT_EQ(orphan.CreateAt(0, 0, 50, 50), 0);
  EXPECT_FALSE(orphan.isVisible());
}

TEST_F(FlyoutTest, EachLookPaintsItsFillAndEdges) {
  Show(10, 0);
  struct Case {
    int look;
    ColourRef fill, topLeft, bottomRight;
  };
  const Case cases[] = {
      {kLookNormal, g_buttonFaceColour, g_buttonFaceColour, g_buttonFaceColour},
      {kLookHovered, g_buttonHoverColour, UiColour(kUiWhite), UiColour(kUiGrey)},
      {kLookPressed, g_buttonPressedColour, UiColour(kUiGrey), UiColour(kUiWhite)},
      {kLookCurrent, UiColour(kUiWhite), UiColour(kUiGrey), g_buttonHoverColour},
      {kLookCurrentHovered, UiColour(kUiWhite), g_buttonHoverColour, UiColour(kUiGrey)},
  };
  // The entry box runs from its top to its top plus the row height plus 2. Its right edge is at
  // kListWidth - 5, which is 125.
  const int top = EntryTop(1);
  const int bottom = top + m_list->GetRowHeight() + 2;
  const int right = kListWidth - 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.look);
    m_list->DrawEntry(1, c.look, nullptr);
    // The fill is read 2 pixels in from the right edge and 1 pixel above the bottom edge, clear of
    // both edges.
    EXPECT_EQ(Pixel(right - 2, bottom - 1), Rgb(c.fill));
    EXPECT_EQ(Pixel(3, top + 2), Rgb(c.topLeft));          // left edge
    EXPECT_EQ(Pixel(20, top), Rgb(c.topLeft));             // top edge
    EXPECT_EQ(Pixel(right, top + 2), Rgb(c.bottomRight));  // right edge
    EXPECT_EQ(Pixel(20, bottom), Rgb(c.bottomRight));      // bottom edge
  }
  // Row 0 was left alone.
  EXPECT_FALSE(RowHasColour(0, UiColour(kUiWhite)));
}

TEST_F(FlyoutTest, AnEntryOutsideTheListOrAnUnknownLookDrawsNothing) {
  Show(14, 0);
  const QImage before = m_list->BackBuffer().copy();
  // Index 6 is one past the last of the six rows.
  m_list->DrawEntry(6, kLookHovered, nullptr);
  ExpectGlitch(3201, 1);
  m_list->DrawEntry(-1, kLookHovered, nullptr);
  EXPECT_EQ(g_glitchCount, 2);
  // The log is cleared so that the unknown look's glitch is the first one again; it has the same
  // code as a bad index but number 2.
  ResetLogState();
  m_list->DrawEntry(2, 5, nullptr);
  ExpectGlitch(3201, 2);
  EXPECT_EQ(m_list->BackBuffer(), before);
}

TEST_F(FlyoutTest, TheCurrentSubModeIsShownOnlyInTheListOfTheCurrentTool) {
  g_currentTool = kToolMove;
  g_currentSubMode = 3;
  Show(14, 0);
  for (int row = 0; row < 6; ++row) {
    SCOPED_TRACE(row);
    // The current row: white with blue text; the others on the face colour in black.
    EXPECT_EQ(RowHasColour(row, UiColour(kUiWhite)), row == 3);
    EXPECT_EQ(RowHasColour(row, UiColour(kUiBlue)), row == 3);
    EXPECT_TRUE(RowHasColour(row, row == 3 ? UiColour(kUiBlue) : UiColour(kUiBlack)));
  }
  // The frame around the list.
  EXPECT_EQ(Pixel(0, 0), Rgb(g_buttonShadowColour));
  EXPECT_EQ(Pixel(kListWidth - 1, kListHeight - 1), Rgb(g_buttonShadowColour));

  // Once the list shows another tool's rows, no row is drawn as current, because the current
  // sub-mode belongs to kToolMove.
  m_list->SetTool(kToolObject, 0);
  m_list->Invalidate();
  m_list->UpdateWindow();
  for (int row = 0; row < 5; ++row) EXPECT_FALSE(RowHasColour(row, UiColour(kUiWhite))) << row;
}

TEST_F(FlyoutTest, MovesAndReleasesAreReportedWithScreenPoints) {
  Show(20, 0);
  QSignalSpy over(m_list, &CFlyoutTools::mouseOverList);
  QSignalSpy left(m_list, &CFlyoutTools::leftButtonReleased);
  QSignalSpy right(m_list, &CFlyoutTools::rightButtonReleased);
  const QPoint at(30, 25);
  QTest::mouseMove(m_list, at);
  EXPECT_GE(over.count(), 1);

  QTest::mousePress(m_list, Qt::RightButton, {}, at);
  QTest::mouseRelease(m_list, Qt::RightButton, {}, at);
  ASSERT_EQ(right.count(), 1);
  EXPECT_EQ(left.count(), 0);
  // The second argument of the signal is the point in screen coordinates, not in the list's own
  // coordinates.
  EXPECT_EQ(right.at(0).at(1).toPoint(), m_list->mapToGlobal(at));

  QTest::mousePress(m_list, Qt::LeftButton, {}, at);
  QTest::mouseRelease(m_list, Qt::LeftButton, {}, at);
  ASSERT_EQ(left.count(), 1);
  EXPECT_EQ(right.count(), 1);
  EXPECT_EQ(left.at(0).at(1).toPoint(), m_list->mapToGlobal(at));
  // The owner does not hold the mouse here, so the presses stay with the list and its signals.
  EXPECT_TRUE(m_owner->presses.empty());
}

TEST_F(FlyoutTest, WhileTheViewHoldsTheMouseItGetsThePressInItsOwnCoordinates) {
  Show(8, 0);
  m_owner->SetCapture();
  QSignalSpy left(m_list, &CFlyoutTools::leftButtonReleased);
  QTest::mousePress(m_list, Qt::LeftButton, {}, QPoint(10, 12));
  QTest::mouseRelease(m_list, Qt::LeftButton, {}, QPoint(10, 12));
  ASSERT_EQ(m_owner->presses.size(), 1U);
  // The list was created at (40, 20), so the press at (10, 12) reaches the view as (50, 32).
  EXPECT_EQ(m_owner->presses[0], QPoint(50, 32));
  EXPECT_EQ(left.count(), 0);  // the view had the release itself
}

}  // namespace
}  // namespace zeph::testing
