/*
 * Checks the screen support layer: the colour table and its palette fallbacks, the one-time
 * display set-up, box, line, polygon and gradient drawing, clipping, window centring, arrow
 * buttons, tick marks, text measuring, fitting and drawing, and the saved screen area. Each test
 * draws into a CRecordingContext, which keeps every drawing call as one text line, and compares
 * those lines with the expected sequence. The fixture resets shared state through support before
 * and after each test, so the display set-up and glitch counters start fresh. Glitch reports are
 * checked through the log's global counters.
 */
#include "support/screen.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <string>
#include <vector>

#include "common/recordingcontext.h"
#include "common/statereset.h"
#include "support/log.h"
#include "support/options.h"

namespace {

using ::testing::ElementsAre;
using zeph::ColourRef;
using zeph::CRecordingContext;
using zeph::DcOp;

// Converts a UTF-8 literal, so expectations can be written as plain C strings.
QString Q(const char* text) { return QString::fromUtf8(text); }

// Builds the expected list in the form m_dc.Lines() returns it, one QString for each recorded
// call.
QList<QString> Lines(std::initializer_list<const char*> lines) {
  QList<QString> result;
  for (const char* line : lines) result.push_back(Q(line));
  return result;
}

// The fake font of the recording context at 16 pixels: average width 8, narrow letters 4,
// wide ones 12; line height 20 + 2.
zeph::DcFont FakeFont(bool italic = false) {
  // Only the italic flag varies between tests; italic adds the overhang that the text-width tests
  // add on top of the plain widths.
  zeph::DcFont font;
  font.face = Q("Arial");
  font.height = 16;
  font.italic = italic;
  return font;
}

class ScreenTest : public ::testing::Test {
 protected:
  // The font is selected before Clear so that its SelectFont call is not in the record each test
  // compares; ResetThroughSupport runs first so the colour table and display state are rebuilt
  // from their defaults.
  void SetUp() override {
    ResetThroughSupport();
    m_dc.SelectFont(FakeFont());
    m_dc.Clear();
  }
  // Resetting again keeps a display mode, palette realiser or glitch count set here from reaching
  // later tests.
  void TearDown() override { ResetThroughSupport(); }

  // Asserts that exactly one glitch was reported, with the given code and number; it relies on the
  // counters being reset by SetUp or ResetLogState before the call under test.
  void ExpectGlitch(int code, int n) {
    EXPECT_EQ(g_glitchCount, 1);
    EXPECT_EQ(g_firstGlitchCode, code);
    EXPECT_EQ(g_firstGlitchNumber, n);
  }

  CRecordingContext m_dc;
};

// ---- Colour table ----

TEST_F(ScreenTest, ColourTableHoldsPaletteRelativeColours) {
  // Each entry is its default colour with kPaletteColourFlag in the top byte; MakeColour puts red
  // in the low byte, so entry 18 (red 196 = 0xC4, green 224 = 0xE0, blue 255) becomes 0xFFE0C4,
  // and with the flag 0x02FFE0C4.
  ASSERT_EQ(g_defaultColours.size(), 45u);
  EXPECT_EQ(g_colourTable[0], 0x02000000u);
  EXPECT_EQ(g_colourTable[15], 0x02FFFFFFu);
  EXPECT_EQ(g_colourTable[18], 0x02FFE0C4u);  // 196, 224, 255
  EXPECT_EQ(g_colourTable[28], 0x0204D0E1u);  // 225, 208, 4
  EXPECT_EQ(g_colourTable[44], 0x02FFFFB9u);  // 185, 255, 255
  for (std::size_t i = 0; i < g_defaultColours.size(); ++i) {
    const RgbTriple& rgb = g_defaultColours[i];
    EXPECT_EQ(g_colourTable[i],
              zeph::kPaletteColourFlag | zeph::MakeColour(rgb.red, rgb.green, rgb.blue))
        << i;
  }
  // With no colour options applied, the foreground is entry 0 and the background entry 15.
  EXPECT_EQ(g_foregroundColour, g_colourTable[0]);
  EXPECT_EQ(g_backgroundColour, g_colourTable[15]);
  // An index outside the table draws in entry 0 rather than reading past it.
  EXPECT_EQ(UiColour(45), g_colourTable[0]);
  // Both ends of the range are checked: 45 is one past the last entry and -1 is one before the
  // first.
  EXPECT_EQ(UiColour(-1), g_colourTable[0]);
}

TEST_F(ScreenTest, PaletteScreenWithoutOurPaletteGetsPlainColours) {
  // The mode is set directly, and SetUpUiColours rebuilds the table from it without a display
  // set-up.
  g_displayColourMode = kDisplayPaletteWithout;
  SetUpUiColours();
  // Entry -> the entry whose default colour it takes.
  const int plain[45] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                         15, 12, 14, 11, 11, 14, 13, 10, 11, 24, 25, 14, 14, 14, 11,
                         3,  14, 9,  2,  12, 2,  9,  14, 15, 39, 40, 14, 2,  10, 11};
  // Every entry is compared with the default colour of the entry the table names, flag included.
  for (int i = 0; i < 45; ++i) {
    const RgbTriple& rgb = g_defaultColours[static_cast<std::size_t>(plain[i])];
    EXPECT_EQ(g_colourTable[static_cast<std::size_t>(i)],
              zeph::kPaletteColourFlag | zeph::MakeColour(rgb.red, rgb.green, rgb.blue))
        << i;
  }
  // Entry 16 taking entry 12's colour is the check the display tests below use to tell which mode
  // is active.
  EXPECT_EQ(g_colourTable[16], g_colourTable[12]);

  // Back on an exact screen the pastels return.
  g_displayColourMode = kDisplayExactColours;
  // Rebuilding in exact mode gives entry 16 its own default again, so the plain mapping is not
  // kept between calls.
  SetUpUiColours();
  EXPECT_EQ(g_colourTable[16], 0x02A0A0FFu);
}

// Option values 0 to 6 each choose a highlight and fill entry; 7 and -1 fall outside that range
// and give the same pair as 0.
TEST_F(ScreenTest, DormantColourChoosesTheHighlightEntries) {
  struct Case {
    std::int16_t option;
    int highlight;
    int fill;
  };
  const Case cases[] = {
      {0, 8, 24},  {1, 34, 25}, {2, 28, 20}, {3, 30, 44}, {4, 35, 22},
      {5, 17, 31}, {6, 40, 21}, {7, 8, 24},  {-1, 8, 24},
  };
  for (const Case& c : cases) {
    // ApplyDormantColour reads the option from g_optionShorts, so setting it there is all a case
    // needs.
    g_optionShorts[kOptionDormantColour] = c.option;
    ApplyDormantColour();
    EXPECT_EQ(g_highlightColour, g_colourTable[static_cast<std::size_t>(c.highlight)]) << c.option;
    EXPECT_EQ(g_highlightFillColour, g_colourTable[static_cast<std::size_t>(c.fill)]) << c.option;
  }
}

// ---- Display set-up ----

class FakeSchemes final : public IColourSchemePalette {
 public:
  // Reports four extra entries and fills them from first with red 10, green 20 and blue equal to
  // the index, stopping at the palette's end; it returns the last index filled, so first 45 fills
  // 45 to 48 and returns 48.
  int GetSchemePaletteEntryCount() const override { return 4; }
  int AddSchemeColoursToPalette(CLogicalPalette& palette, int first) override {
    int i = first;
    for (; i < first + 4 && i < static_cast<int>(palette.entries.size()); ++i) {
      palette.entries[static_cast<std::size_t>(i)] = {10, 20, static_cast<std::uint8_t>(i), 0};
    }
    return i - 1;
  }
};

// The count RealiseFake reports as realised, set by each case before set-up.
int g_realisedEntries = 0;
// The size of the palette RealiseFake was last given.
std::size_t g_paletteSizeSeen = 0;
// Palette realiser installed by the palette test: it records the palette size and returns the
// preset count.
int RealiseFake(zeph::CDrawContext&, const CLogicalPalette& palette) {
  g_paletteSizeSeen = palette.entries.size();
  return g_realisedEntries;
}

// With default colour depth, set-up takes the exact-colour mode and keeps no palette, so entry 16
// keeps its own default.
TEST_F(ScreenTest, SetUpDisplayReadsTheScreenOnce) {
  zeph::DeviceCaps caps;
  caps.width = 1920;
  caps.height = 1080;
  caps.dpiX = 120;
  caps.dpiY = 144;
  m_dc.SetDeviceCaps(caps);
  SetUpDisplay(m_dc);
  EXPECT_EQ(g_displaySetUpDone, 1);
  EXPECT_EQ(g_screenWidth, 1920);
  EXPECT_EQ(g_screenHeight, 1080);
  EXPECT_EQ(g_screenDpiX, 120);
  EXPECT_EQ(g_screenDpiY, 144);
  EXPECT_EQ(g_displayColourMode, kDisplayExactColours);
  EXPECT_EQ(g_palette, nullptr);
  EXPECT_EQ(g_colourTable[16], 0x02A0A0FFu);

  // A second set-up with another context changes nothing: the screen is read once until the state
  // is reset.
  CRecordingContext other(640, 480);
  SetUpDisplay(other);
  EXPECT_EQ(g_screenWidth, 1920);
}

// A resolution of zero or below is replaced by 96 on each axis separately.
TEST_F(ScreenTest, SetUpDisplayNeverTakesAResolutionOfZero) {
  zeph::DeviceCaps caps;
  caps.width = 800;
  caps.height = 600;
  caps.dpiX = 0;
  caps.dpiY = -3;
  m_dc.SetDeviceCaps(caps);
  SetUpDisplay(m_dc);
  EXPECT_EQ(g_screenDpiX, 96);
  EXPECT_EQ(g_screenDpiY, 96);
}

// One colour bit makes the exact-colour probe fail, which leads set-up to build a palette of 49
// entries: the 45 table colours and the 4 scheme entries.
TEST_F(ScreenTest, PaletteScreenKeepsThePaletteOnlyWhenRealised) {
  FakeSchemes schemes;
  SetColourSchemePalette(&schemes);
  SetPaletteRealiser(RealiseFake);
  zeph::DeviceCaps caps;
  caps.colourBits = 1;  // cannot show the probe colour exactly
  struct Case {
    int realised;
    std::int16_t mode;
    bool kept;
  };
  const Case cases[] = {
      {49, kDisplayPaletteRealised, true},
      {44, kDisplayPaletteRealised, true},
      {43, kDisplayPaletteWithout, false},
  };
  for (const Case& c : cases) {
    // Each case resets the screen state so set-up runs again; the realiser is installed again
    // after the reset, as the last part of this test shows the reset does not keep it.
    ResetScreenState();
    SetPaletteRealiser(RealiseFake);
    g_realisedEntries = c.realised;
    CRecordingContext dc;
    dc.SetDeviceCaps(caps);
    SetUpDisplay(dc);
    // 44 realised entries are enough to keep the palette; 43 are not, and the plain colours are
    // taken instead.
    EXPECT_EQ(g_paletteSizeSeen, 49u) << c.realised;
    EXPECT_EQ(g_displayColourMode, c.mode) << c.realised;
    ASSERT_EQ(g_palette != nullptr, c.kept) << c.realised;
    // Entry 16 equals entry 12 exactly when the palette was dropped.
    EXPECT_EQ(g_colourTable[16] == g_colourTable[12], !c.kept) << c.realised;
    if (c.kept) {
      // Entry 18 comes from the default colours, and entries 45 to 48 from FakeSchemes, with blue
      // equal to the index.
      EXPECT_EQ(g_palette->version, 0x300);
      EXPECT_EQ(g_palette->entries[18], (PaletteEntry{196, 224, 255, 0}));
      EXPECT_EQ(g_palette->entries[45], (PaletteEntry{10, 20, 45, 0}));
      EXPECT_EQ(g_palette->entries[48], (PaletteEntry{10, 20, 48, 0}));
    }
  }

  // Our own contexts keep no palette: such a screen takes the plain colours.
  ResetScreenState();
  CRecordingContext dc;
  dc.SetDeviceCaps(caps);
  SetUpDisplay(dc);
  EXPECT_EQ(g_displayColourMode, kDisplayPaletteWithout);
  EXPECT_EQ(g_palette, nullptr);
  EXPECT_EQ(g_colourTable[16], g_colourTable[12]);
}

TEST_F(ScreenTest, LogHooksDescribeTheDisplay) {
  // Before set-up the hook reports -1, whether or not the screen hooks are installed.
  EXPECT_EQ(GetLogHooks().displayColourMode(), -1);
  InstallScreenLogHooks();
  EXPECT_EQ(GetLogHooks().displayColourMode(), -1);
  zeph::DeviceCaps caps;
  caps.width = 1366;
  caps.height = 768;
  m_dc.SetDeviceCaps(caps);
  SetUpDisplay(m_dc);
  // With default caps, set-up takes the exact-colour mode, which the hook reports as 2.
  EXPECT_EQ(GetLogHooks().displayColourMode(), 2);
  EXPECT_EQ(GetLogHooks().screenWidth(), 1366);
  EXPECT_EQ(GetLogHooks().screenHeight(), 768);
}

// ---- Boxes, frames and lines ----

TEST_F(ScreenTest, FillsIncludeTheBoxEdges) {
  // Boxes take inclusive corners and the recorded rects exclusive ones, so box 0,0,0,0 fills 0 0 1
  // 1; the Inside forms also move left and top in by one, so 0,0,2,2 fills 1 1 2 2. A plain colour
  // is recorded with a zero top byte, while a UI colour comes from the table with its flag.
  FillBox(m_dc, 0, 0, 0, 0, 0x0000FF);
  FillBoxInside(m_dc, 0, 0, 2, 2, 0x00FF00);
  FillRectUi(m_dc, {5, 6, 7, 8}, kUiRed);
  FillRectInside(m_dc, {5, 6, 9, 9}, 0xFF0000);
  EXPECT_EQ(m_dc.Lines(), Lines({
                              "FillRect 0 0 1 1 0x000000ff",
                              "FillRect 1 1 2 2 0x0000ff00",
                              "FillRect 5 6 8 9 0x020000ff",
                              "FillRect 6 7 9 9 0x00ff0000",
                          }));
}

TEST_F(ScreenTest, OutlinesCloseTheBoxAndPutThePenBack) {
  const zeph::DcPen pen{zeph::PenStyle::kGeometricFlat, 4, 0x123456};
  m_dc.SelectPen(pen);
  // Clear drops the pen selection from the record, so only the outline's own calls are compared.
  m_dc.Clear();
  DrawBoxOutlineUi(m_dc, 1, 2, 10, 20, kUiBlue, 2);
  // The outline goes from the top-left down, across, up and back to its start, then selects the
  // pen that was current before it.
  EXPECT_EQ(m_dc.Lines(), Lines({
                              "SelectPen solid 2 0x02ff0000",
                              "MoveTo 1 2",
                              "LineTo 1 20",
                              "LineTo 10 20",
                              "LineTo 10 2",
                              "LineTo 1 2",
                              "SelectPen flat 4 0x00123456",
                          }));
  EXPECT_EQ(m_dc.GetPen(), pen);
}

TEST_F(ScreenTest, FramedRectFillsInsideThenDrawsTheFrame) {
  DrawFramedRectUi(m_dc, {10, 10, 31, 31}, kUiBlack, kUiRed);
  // The fill stays inside the frame, 11 to 31, and the frame is drawn on rows and columns 10 and
  // 31 with a pen of width 1; afterwards the black pen selected at set-up is put back.
  EXPECT_EQ(m_dc.Lines(), Lines({
                              "FillRect 11 11 31 31 0x020000ff",
                              "SelectPen solid 1 0x02000000",
                              "MoveTo 10 10",
                              "LineTo 10 31",
                              "LineTo 31 31",
                              "LineTo 31 10",
                              "LineTo 10 10",
                              "SelectPen solid 1 0x00000000",
                          }));
  m_dc.Clear();
  DrawFramedBoxUi(m_dc, 10, 10, 31, 31, kUiBlack, kUiRed);
  EXPECT_EQ(m_dc.Lines().front(), Q("FillRect 11 11 31 31 0x020000ff"));
  // The box form gives the same eight calls as the rect form.
  EXPECT_EQ(m_dc.Lines().size(), 8);
}

TEST_F(ScreenTest, LinesIncludeTheirEndPixel) {
  DrawHorizontalLine(m_dc, 5, 5, 7, 0x0000FF);
  DrawVerticalLineUi(m_dc, 3, 1, 9, kUiGrey);
  // Each line ends with a SetPixel on its end point, which is what puts the end pixel in the line;
  // DrawHorizontalLine's arguments run x from 5 to 5 on row 7, DrawVerticalLineUi's run y from 1
  // to 9 on column 3.
  EXPECT_EQ(m_dc.Lines(), Lines({
                              "MoveTo 5 7",
                              "SelectPen solid 1 0x000000ff",
                              "LineTo 5 7",
                              "SetPixel 5 7 0x000000ff",
                              "SelectPen solid 1 0x00000000",
                              "MoveTo 3 1",
                              "SelectPen solid 1 0x02808080",
                              "LineTo 3 9",
                              "SetPixel 3 9 0x02808080",
                              "SelectPen solid 1 0x00000000",
                          }));
}

TEST_F(ScreenTest, PolygonIsFilledAndOutlinedInOneColour) {
  const zeph::DcPoint points[] = {{0, 0}, {10, 0}, {5, 8}};
  FillPolygon(m_dc, points, 0x00FF00);
  // Brush and pen both take the fill colour so the edge matches, and both go back to the black pen
  // and white brush afterwards.
  EXPECT_EQ(m_dc.Lines(), Lines({
                              "SelectBrush solid 0x0000ff00",
                              "SelectPen solid 1 0x0000ff00",
                              "Polygon 0 0 10 0 5 8",
                              "SelectPen solid 1 0x00000000",
                              "SelectBrush solid 0x00ffffff",
                          }));
}

TEST_F(ScreenTest, GradientBlendsFromTopToBottomRow) {
  // Four rows, 10 to 13, step by a quarter of 255 each, with the fraction dropped: 0, 63.75 to 63
  // (0x3F), 127.5 to 127, 191.25 to 191; the bottom row never reaches the end colour.
  FillVerticalGradient(m_dc, 0, 10, 5, 13, 0x000000, 0xFFFFFF);
  std::vector<std::pair<int, ColourRef>> rows;
  for (const zeph::DcCall& call : m_dc.calls()) {
    // Only SetPixel calls are kept, as each row is checked by its row number and colour.
    if (call.op == DcOp::kSetPixel) rows.emplace_back(call.points[0].y, call.colour);
  }
  EXPECT_THAT(rows, ElementsAre(std::pair{10, 0x02000000u}, std::pair{11, 0x023F3F3Fu},
                                std::pair{12, 0x027F7F7Fu}, std::pair{13, 0x02BFBFBFu}));
}

TEST_F(ScreenTest, ClipTakesValidRectsOnly) {
  ClipToRect(m_dc, {10, 20, 30, 40});
  ClipToBox(m_dc, 0, 0, 32767, 0);
  // Inclusive rects become exclusive clips; 32767 is accepted as a right edge and becomes 32768.
  EXPECT_EQ(m_dc.Lines(), Lines({"SetClipRect 10 20 31 41", "SetClipRect 0 0 32768 1"}));
  EXPECT_EQ(g_glitchCount, 0);

  // Each is rejected: a right edge of 40000, a bottom of 32768, right before left, bottom before
  // top, and a span too wide for an int.
  const UiRect invalid[] = {{0, 0, 40000, 10},
                            {0, 0, 10, 32768},
                            {10, 0, 9, 10},
                            {0, 10, 10, 9},
                            {-2147483647, 0, 2147483647, 0}};
  for (const UiRect& rect : invalid) {
    // The log counters are reset for each case so that ExpectGlitch's count of one holds.
    ResetLogState();
    m_dc.Clear();
    EXPECT_FALSE(IsValidClipRect(rect));
    ClipToRect(m_dc, rect);
    EXPECT_TRUE(m_dc.Lines().isEmpty());
    ExpectGlitch(20102, 1);
    // Four values are logged with the glitch.
    EXPECT_EQ(g_firstGlitchValueCount, 4);
  }
}

TEST_F(ScreenTest, RectHelpers) {
  UiRect rect{10, 20, 30, 40};
  // Each side moves in by one; DeflateRectBy then moves left and right in by 3 and top and bottom
  // out by 2, since a negative amount grows the rect.
  DeflateRectByOne(rect);
  EXPECT_EQ(rect, (UiRect{11, 21, 29, 39}));
  DeflateRectBy(rect, 3, -2);
  EXPECT_EQ(rect, (UiRect{14, 19, 26, 41}));
  // Only the right and bottom edges grow by one.
  ExtendRectRightBottom(rect);
  EXPECT_EQ(rect, (UiRect{14, 19, 27, 42}));
}

class FakeWindow final : public IPlacedWindow {
 public:
  // The window is 400 by 200 on a screen 1025 by 768.
  zeph::DcRect GetWindowRect() const override { return {300, 300, 700, 500}; }
  zeph::DcSize GetScreenSize() const override { return {1025, 768}; }
  // Turns the width and height back into a rect so it can be compared with the expected one, and
  // keeps the repaint flag.
  void MoveWindow(int left, int top, int width, int height, bool repaint) override {
    moved = {left, top, left + width, top + height};
    repainted = repaint;
  }
  zeph::DcRect moved;
  bool repainted = false;
};

TEST_F(ScreenTest, CentreWindowPlacesAtAFractionOfTheFreeHeight) {
  struct Case {
    double fraction;
    int top;
  };
  // 768 - 200 = 568 free pixels; left = (1025 - 400) / 2 = 312.
  const Case cases[] = {{0.5, 284}, {0.0, 0}, {1.0, 568}, {0.25, 142}, {1.5, 284}, {-0.1, 284}};
  // Fractions from 0 to 1 scale the 568 free pixels, so 0.25 gives 142; 1.5 and -0.1 lie outside
  // and give the middle, 284.
  for (const Case& c : cases) {
    FakeWindow window;
    CentreWindow(window, c.fraction);
    EXPECT_EQ(window.moved, (zeph::DcRect{312, c.top, 712, c.top + 200})) << c.fraction;
    EXPECT_TRUE(window.repainted);
  }
}

TEST_F(ScreenTest, ArrowButtonFramesFillsAndDrawsItsTriangle) {
  Draw3dArrowButton(m_dc, {0, 0, 14, 14}, kArrowRight, 0);
  const QList<QString> lines = m_dc.Lines();
  // An unpressed button draws white top and left edges and grey bottom and right ones, fills the
  // face from 1 to 14 and selects black for the arrow.
  EXPECT_EQ(lines.mid(0, 9), Lines({
                                 "SelectPen solid 1 0x02ffffff",
                                 "MoveTo 0 14",
                                 "LineTo 0 0",
                                 "LineTo 14 0",
                                 "SelectPen solid 1 0x02808080",
                                 "LineTo 14 14",
                                 "LineTo 0 14",
                                 "FillRect 1 1 14 14 0x02c0c0c0",
                                 "SelectPen solid 1 0x02000000",
                             }));
  // Inner box 1..13: k = 4, centre (7, 7); columns from x = 5 rightwards, each shorter.
  EXPECT_EQ(lines.mid(9, 4), Lines({"MoveTo 5 3", "LineTo 5 11", "MoveTo 6 4", "LineTo 6 10"}));
  // The right arrow's last column, at x 9, is a single pixel; the default pen is then put back.
  EXPECT_EQ(lines.mid(17), Lines({"MoveTo 9 7", "LineTo 9 7", "SelectPen solid 1 0x00000000"}));

  struct Case {
    int arrow;
    int pressed;
    const char* firstMove;
    const char* firstLine;
  };
  const Case cases[] = {
      {kArrowLeft, 0, "MoveTo 8 3", "LineTo 8 11"},
      {kArrowUp, 0, "MoveTo 3 9", "LineTo 11 9"},
      {kArrowDown, 0, "MoveTo 3 5", "LineTo 11 5"},
      {kArrowDown, 1, "MoveTo 4 6", "LineTo 12 6"},
  };
  // Only each arrow's first column or row is checked; pressing moves the arrow one pixel right and
  // down and makes the first edge grey.
  for (const Case& c : cases) {
    m_dc.Clear();
    Draw3dArrowButton(m_dc, {0, 0, 14, 14}, c.arrow, c.pressed);
    EXPECT_EQ(m_dc.Lines().mid(9, 2), Lines({c.firstMove, c.firstLine})) << c.arrow;
    EXPECT_EQ(m_dc.Lines()[0],
              c.pressed ? Q("SelectPen solid 1 0x02808080") : Q("SelectPen solid 1 0x02ffffff"));
  }
}

TEST_F(ScreenTest, TickMarkIsDrawnThicknessTimes) {
  DrawTickMark(m_dc, 0, 0, 15, 15, 2, 2);
  QList<QString> moves;
  for (const zeph::DcCall& call : m_dc.calls()) {
    if (call.op == DcOp::kMoveTo || call.op == DcOp::kSetPixel) moves.push_back(call.description);
  }
  // w = 11, h = 10, u = 3, first row from (3, 8) down to (6, 11) and up to (12, 2).
  EXPECT_EQ(moves, Lines({"MoveTo 3 8", "SetPixel 6 11 0x02ff0000", "SetPixel 12 2 0x02ff0000",
                          "MoveTo 3 9", "SetPixel 6 12 0x02ff0000", "SetPixel 12 3 0x02ff0000"}));
}

// ---- Text ----

TEST_F(ScreenTest, TextWidthsAllowForItalicOverhang) {
  // Line height is 20 + 2. A length of -1 or 0 measures the whole text, 2 the first two letters,
  // and 10 is limited to the three there are.
  EXPECT_EQ(GetLineHeight(m_dc), 22);
  EXPECT_EQ(GetTextWidth(m_dc, u"abc", -1, 1), 24);
  EXPECT_EQ(GetTextWidth(m_dc, u"abc", 0, 0), 24);
  EXPECT_EQ(GetTextWidth(m_dc, u"abc", 2, 0), 16);
  EXPECT_EQ(GetTextWidth(m_dc, u"abc", 10, 0), 24);
  // The ampersand is not measured.
  EXPECT_EQ(GetCaptionTextWidth(m_dc, Q("&File")), 24);  // F 8, i 4, l 4, e 8
  // Lines split at any mix of carriage returns and line feeds; "abcd" is the widest at 32, and
  // empty text gives 0.
  EXPECT_EQ(GetWidestLineWidth(m_dc, u"ab\r\n\r\nabcd\nx\r"), 32);
  EXPECT_EQ(GetWidestLineWidth(m_dc, u""), 0);

  m_dc.SelectFont(FakeFont(true));
  // The overhang is added only when the last argument is 1; the caption and widest-line widths
  // always include it, so 24 + 6 = 30 and 32 + 6 = 38.
  EXPECT_EQ(GetTextWidth(m_dc, u"abc", -1, 1), 24 + 6);  // three quarters of a blank of 8
  EXPECT_EQ(GetTextWidth(m_dc, u"abc", -1, 0), 24);
  EXPECT_EQ(GetCaptionTextWidth(m_dc, Q("&File")), 30);
  EXPECT_EQ(GetWidestLineWidth(m_dc, u"ab\nabcd"), 38);
}

TEST_F(ScreenTest, FitTextToWidthCases) {
  // "abcdefghij": 8 pixels a character.
  struct Case {
    const char* name;
    int width;
    int mode;
    int length;
    int fit;
  };
  const Case cases[] = {
      {"no width", 0, 0, -1, 0},
      {"negative width", -5, 1, -1, 0},
      {"whole text", 80, 0, -1, 10},
      {"wider than the text", 500, 1, -1, 10},
      {"between counts, down", 30, 0, -1, 3},
      {"between counts, nearer", 30, 1, -1, 4},
      {"tie gives the lower", 28, 1, -1, 3},
      {"nearer is the lower", 26, 1, -1, 3},
      {"exact width", 32, 0, -1, 4},
      {"first characters only", 100, 0, 5, 5},
      {"first characters, too wide", 20, 1, 5, 2},
      {"no characters asked for", 10, 1, 0, 0},
  };
  for (const Case& c : cases) {
    // Mode 0 takes the most characters that fit; mode 1 takes the count whose width is nearer, and
    // a tie gives the lower. For width 28, three letters (24) and four (32) are both 4 away, so 3;
    // for 30, four is 2 away against 6, so 4.
    EXPECT_EQ(FitTextToWidth(m_dc, u"abcdefghij", c.width, c.mode, c.length, 0), c.fit) << c.name;
  }
}

TEST_F(ScreenTest, FitTextToWidthNeverSplitsACharacter) {
  // "ab", a character of two units, "cd": 8 pixels a unit.
  const QString text = QString::fromUtf16(u"ab\U0001F600cd");
  // Width 24 would fit three units, but the third opens a two-unit character, so only 2 are
  // counted; a length of 3 would cut the same character.
  EXPECT_EQ(FitTextToWidth(m_dc, text, 24, 0, -1, 0), 2);
  EXPECT_EQ(FitTextToWidth(m_dc, text, 28, 1, -1, 0), 2);
  // At 32 the whole two-unit character fits and 4 units are counted.
  EXPECT_EQ(FitTextToWidth(m_dc, text, 32, 0, -1, 0), 4);
  EXPECT_EQ(FitTextToWidth(m_dc, text, 100, 0, 3, 0), 2);
}

// The reference counts every prefix with the overhang; the text is ASCII, so one unit is one
// character.
TEST_F(ScreenTest, FitTextToWidthAgreesWithCountingEveryPrefix) {
  const QString text = Q("Wii: mixed WIDTHS, lllmmm and more words @ the end!");
  for (bool italic : {false, true}) {
    m_dc.SelectFont(FakeFont(italic));
    const int full = GetTextWidth(m_dc, text, -1, 1);
    // Widths go past the whole text by 3 to check that every count tops out at the text's length.
    for (int width = 1; width <= full + 3; ++width) {
      // The widths of the prefixes grow, so the fitting count is the last prefix that fits.
      int fit = 0;
      int fitWidth = 0;
      for (int k = 1; k <= text.size(); ++k) {
        const int w = GetTextWidth(m_dc, text, k, 1);
        if (w > width) break;
        fit = k;
        fitWidth = w;
      }
      int nearer = fit;
      // An exact fit or the whole text needs no nearer count.
      if (fit < text.size() && fitWidth != width) {
        const int next = GetTextWidth(m_dc, text, fit + 1, 1);
        // Only strictly nearer moves up one, so ties stay with the lower count, as FitTextToWidth
        // does.
        if (next - width < width - fitWidth) nearer = fit + 1;
      }
      ASSERT_EQ(FitTextToWidth(m_dc, text, width, 0, -1, 1), fit) << width << " " << italic;
      ASSERT_EQ(FitTextToWidth(m_dc, text, width, 1, -1, 1), nearer) << width << " " << italic;
    }
  }
}

TEST_F(ScreenTest, DrawTextAtAlignsAndPutsTheAlignmentBack) {
  DrawTextAt(m_dc, 10, 20, u"abc", kAlignRight, -1);
  DrawTextAt(m_dc, 10, 20, u"abc", kAlignCentre, 2);
  DrawNumberAt(m_dc, 1, 2, 2.5, kAlignLeft);
  // Each call sets its alignment, draws and puts left alignment back, even when left was asked
  // for; a length of 2 draws "ab", and 2.5 is drawn as "2.5".
  EXPECT_EQ(m_dc.Lines(), Lines({
                              "SetTextAlign right",
                              "TextOut 10 20 \"abc\"",
                              "SetTextAlign left",
                              "SetTextAlign centre",
                              "TextOut 10 20 \"ab\"",
                              "SetTextAlign left",
                              "SetTextAlign left",
                              "TextOut 1 2 \"2.5\"",
                              "SetTextAlign left",
                          }));
}

TEST_F(ScreenTest, DrawTextInBoxClipsToOneLine) {
  struct Case {
    const char* name;
    const char* text;
    int alignment;
    const char* align;
    const char* out;
  };
  // Box from 10 to 50 (inclusive), 40 wide; the clip is one line (22) high.
  const Case cases[] = {
      {"left", "abc", kAlignLeft, "left", "TextOutClipped 10 5 10 5 51 27 \"abc\""},
      {"centre", "abc", kAlignCentre, "centre", "TextOutClipped 30 5 10 5 51 27 \"abc\""},
      {"right", "abc", kAlignRight, "right", "TextOutClipped 50 5 10 5 51 27 \"abc\""},
      {"right, exactly the box width", "abcde", kAlignRight, "left",
       "TextOutClipped 10 5 10 5 51 27 \"abcde\""},
      {"centre, too wide", "abcdefgh", kAlignCentre, "left",
       "TextOutClipped 10 5 10 5 51 27 \"abcdefgh\""},
  };
  // The box runs from x 10 to 50 with a clip of 10 5 51 27; centre draws at the middle, 30, and
  // right at 50. Text at least as wide as the box, such as "abcde" at 40, falls back to left
  // alignment.
  for (const Case& c : cases) {
    m_dc.Clear();
    DrawTextInBox(m_dc, 10, 5, Q(c.text), 50, c.alignment);
    EXPECT_EQ(m_dc.Lines(),
              Lines({(std::string("SetTextAlign ") + c.align).c_str(), c.out, "SetTextAlign left"}))
        << c.name;
  }
  m_dc.Clear();
  DrawNumberInBox(m_dc, 10, 5, -2.5, 50, kAlignRight);
  // The second line is the clipped drawing, here of -2.5 at the right edge.
  EXPECT_EQ(m_dc.Lines()[1], Q("TextOutClipped 50 5 10 5 51 27 \"-2.5\""));
}

TEST_F(ScreenTest, DrawTextLineFillsTheLineWhenOpaque) {
  // Entry 18 is the opaque background, whose colour 0x02ffe0c4 fills the line.
  SetOpaqueBkColourUi(m_dc, 18);
  SetTextColourUi(m_dc, kUiRed);
  m_dc.Clear();
  DrawTextLine(m_dc, 0, 0, u"ab", 99);
  // The right edge 99 is inclusive, so the fill and clip run to 100, and to 22 down for one line.
  EXPECT_EQ(m_dc.Lines(), Lines({"FillRect 0 0 100 22 0x02ffe0c4", "SetTextAlign left",
                                 "TextOutClipped 0 0 0 0 100 22 \"ab\"", "SetTextAlign left"}));
  EXPECT_EQ(m_dc.GetTextColour(), g_colourTable[kUiRed]);

  SetTransparentBk(m_dc);
  m_dc.Clear();
  // With a transparent background there is no fill, leaving the alignment, the text and the
  // alignment put back.
  DrawTextLine(m_dc, 0, 0, u"ab", 99);
  EXPECT_EQ(m_dc.Lines().size(), 3);
  EXPECT_EQ(m_dc.calls().front().op, DcOp::kSetTextAlign);
}

// ---- Saved screen area ----

TEST_F(ScreenTest, SavedAreaPutsBackExactlyTheRectSaved) {
  // Save makes storage the rect's size, 30 by 40, then copies; Restore copies back to the saved
  // position and leaves nothing saved.
  CSavedScreenArea area;
  EXPECT_EQ(area.IsSaved(), 0);
  ASSERT_EQ(area.Save(m_dc, {10, 20, 40, 60}), 1);
  EXPECT_EQ(area.IsSaved(), 1);
  ASSERT_EQ(area.Restore(m_dc), 1);
  EXPECT_EQ(area.IsSaved(), 0);
  // A smaller area after a larger one: only the smaller one goes back.
  ASSERT_EQ(area.Save(m_dc, {100, 100, 110, 105}), 1);
  // A smaller rect gets new 10 by 5 storage, and only that area goes back.
  ASSERT_EQ(area.Restore(m_dc), 1);
  // The same size again reuses the storage.
  ASSERT_EQ(area.Save(m_dc, {0, 0, 10, 5}), 1);
  // The same size again copies without making new storage.
  ASSERT_EQ(area.Restore(m_dc), 1);
  EXPECT_EQ(m_dc.Lines(), Lines({
                              "CreateSavedBits 30 40",
                              "SaveBits 30 40 10 20",
                              "RestoreBits 30 40 10 20",
                              "CreateSavedBits 10 5",
                              "SaveBits 10 5 100 100",
                              "RestoreBits 10 5 100 100",
                              "SaveBits 10 5 0 0",
                              "RestoreBits 10 5 0 0",
                          }));
  EXPECT_EQ(g_glitchCount, 0);
}

// Each case makes one recorder call fail: making storage or copying fails Save, and copying back
// fails Restore; a Restore with nothing saved reaches no recorder call, so the failing MoveTo is
// never hit.
TEST_F(ScreenTest, SavedAreaFailures) {
  struct Case {
    const char* name;
    DcOp failing;
    bool saveFirst;
    int code;
    int n;
  };
  const Case cases[] = {
      {"no storage", DcOp::kCreateSavedBits, false, 22501, 3},
      {"copy fails", DcOp::kSaveBits, false, 22501, 4},
      {"nothing saved", DcOp::kMoveTo, false, 22502, 1},
      {"copy back fails", DcOp::kRestoreBits, true, 22502, 4},
  };
  for (const Case& c : cases) {
    ResetLogState();
    CRecordingContext dc;
    CSavedScreenArea area;
    if (c.saveFirst) {
      ASSERT_EQ(area.Save(dc, {0, 0, 5, 5}), 1) << c.name;
    }
    dc.SetFailing(c.failing, true);
    // The 22501 cases are Save failures; the rest call Restore.
    const int result = c.code == 22501 ? area.Save(dc, {0, 0, 5, 5}) : area.Restore(dc);
    EXPECT_EQ(result, 0) << c.name;
    EXPECT_EQ(g_firstGlitchCode, c.code) << c.name;
    EXPECT_EQ(g_firstGlitchNumber, c.n) << c.name;
  }

  // Released: nothing to put back.
  ResetLogState();
  CSavedScreenArea area;
  ASSERT_EQ(area.Save(m_dc, {0, 0, 5, 5}), 1);
  // Release drops what was saved, so Restore finds nothing, returns 0 and reports one glitch.
  area.Release();
  EXPECT_EQ(area.IsSaved(), 0);
  EXPECT_EQ(area.Restore(m_dc), 0);
  ExpectGlitch(22502, 1);
}

}  // namespace
