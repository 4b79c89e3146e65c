/*
 * Checks the drawing-context layer through its recording double. It covers colour packing and the
 * palette flag, font face resolution, fallback resolutions, and the defaults and previous-value
 * answers of the state setters. It also covers the text log and per-call state that
 * CRecordingContext keeps. The recording context models a device size for clipping, failures that
 * can be switched on per operation, and a fake font with fixed metrics, so the tests trace exact
 * numbers through each of them.
 */
#include "platform/drawcontext.h"
#include "common/recordingcontext.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zeph {
namespace {

using ::testing::ElementsAre;

TEST(DrawContextColours, ChannelsOfABgrValue) {
  // MakeColour packs red into the low byte and blue into the third, so (0x12, 0x34, 0x56) reads
  // back as 0x00563412.
  constexpr ColourRef c = MakeColour(0x12, 0x34, 0x56);
  EXPECT_EQ(c, 0x00563412u);
  // Setting the palette flag leaves each channel accessor's answer unchanged.
  EXPECT_EQ(RedOf(c | kPaletteColourFlag), 0x12);
  EXPECT_EQ(GreenOf(c | kPaletteColourFlag), 0x34);
  EXPECT_EQ(BlueOf(c | kPaletteColourFlag), 0x56);
}

TEST(DrawContextFonts, FacesResolveToInstalledFaces) {
  struct Case {
    const char* asked;
    const char* resolved;
  };
  // Matching ignores case. Installed faces pass through unchanged, the Windows faces listed map to
  // a Liberation face of the same kind, and unknown or empty names fall back to DejaVu Sans.
  const Case cases[] = {
      {"Arial", "Liberation Sans"},
      {"arial", "Liberation Sans"},
      {"Times New Roman", "Liberation Serif"},
      {"Courier New", "Liberation Mono"},
      {"COURIER NEW", "Liberation Mono"},
      {"Liberation Serif", "Liberation Serif"},
      {"DejaVu Sans Mono", "DejaVu Sans Mono"},
      {"Verdana", "DejaVu Sans"},
      {"Segoe UI", "DejaVu Sans"},
      {"MS Sans Serif", "DejaVu Sans"},
      {"", "DejaVu Sans"},
  };
  for (const Case& c : cases) {
    // Streaming the asked name identifies the failing row.
    EXPECT_EQ(ResolveFontFace(QString::fromLatin1(c.asked)), QString::fromLatin1(c.resolved))
        << c.asked;
  }
}

// Styled lines divide by the resolution: a device that reports none still gives one.
TEST(DrawContextDevice, ResolutionIsNeverZero) {
  CRecordingContext dc;
  DeviceCaps caps;
  // Zero and negative resolutions both count as missing.
  caps.dpiX = 0;
  caps.dpiY = -5;
  dc.SetDeviceCaps(caps);
  EXPECT_EQ(dc.GetDeviceCaps().dpiX, kFallbackScreenDpi);
  EXPECT_EQ(dc.GetDeviceCaps().dpiY, kFallbackScreenDpi);
  // The fallback depends on whether the context is printing when the caps are read, not when they
  // were set: the same stored caps now give the printer fallback.
  dc.SetPrinting(true);
  EXPECT_EQ(dc.GetDeviceCaps().dpiX, kFallbackPrinterDpi);
  EXPECT_EQ(dc.GetDeviceCaps().dpiY, kFallbackPrinterDpi);
  // Positive values are kept per axis, even when the two differ.
  caps.dpiX = 600;
  caps.dpiY = 300;
  dc.SetDeviceCaps(caps);
  EXPECT_EQ(dc.GetDeviceCaps().dpiX, 600);
  EXPECT_EQ(dc.GetDeviceCaps().dpiY, 300);
}

TEST(DrawContextDevice, NearestColourOnColourAndMonochromeDevices) {
  CRecordingContext dc;
  // On a colour device the nearest colour is the value itself.
  EXPECT_EQ(dc.GetNearestColour(0x0080FF00), 0x0080FF00u);
  EXPECT_EQ(dc.GetNearestColour(0x02123456), 0x00123456u);  // palette flag dropped
  DeviceCaps caps;
  // A one-bit device maps colours to black or white: yellow gives white and pure blue gives black.
  caps.colourBits = 1;
  dc.SetDeviceCaps(caps);
  EXPECT_EQ(dc.GetNearestColour(MakeColour(255, 255, 0)), 0x00FFFFFFu);
  EXPECT_EQ(dc.GetNearestColour(MakeColour(0, 0, 255)), 0u);
}

// A new context has the defaults the program's drawing code assumes when it sets nothing.
TEST(DrawContextState, DefaultsOfANewContext) {
  CRecordingContext dc;
  // A default-constructed DcPen and DcBrush equal these defaults, which the setter test below
  // relies on.
  EXPECT_EQ(dc.GetPen(), (DcPen{PenStyle::kSolid, 1, 0}));
  EXPECT_EQ(dc.GetBrush(), (DcBrush{BrushStyle::kSolid, 0x00FFFFFF}));
  EXPECT_EQ(dc.GetFont(), SystemFont());
  EXPECT_EQ(dc.GetRasterOp(), RasterOp::kCopy);
  EXPECT_EQ(dc.GetTextColour(), 0u);
  EXPECT_EQ(dc.GetBkColour(), 0x00FFFFFFu);
  EXPECT_EQ(dc.GetBkMode(), BkMode::kOpaque);
  EXPECT_EQ(dc.GetTextAlign(), TextAlign::kLeft);
  EXPECT_EQ(dc.GetWindowOrigin(), (DcPoint{0, 0}));
  EXPECT_FALSE(dc.IsPrinting());
}

// Every setter answers what it replaced, so that callers can put it back.
TEST(DrawContextState, SettersAnswerThePreviousValue) {
  CRecordingContext dc;
  const DcPen thick{PenStyle::kGeometricFlat, 5, 0x0000FF};
  // DcPen{} compares equal to a new context's pen.
  EXPECT_EQ(dc.SelectPen(thick), (DcPen{}));
  EXPECT_EQ(dc.SelectPen(DcPen{}), thick);

  const DcBrush none{BrushStyle::kNull, 0};
  EXPECT_EQ(dc.SelectBrush(none), (DcBrush{}));
  EXPECT_EQ(dc.GetBrush(), none);

  DcFont font;
  font.face = QStringLiteral("Arial");
  font.height = 20;
  font.escapement = 900;
  EXPECT_EQ(dc.SelectFont(font), SystemFont());
  EXPECT_EQ(dc.SelectFont(SystemFont()), font);

  EXPECT_EQ(dc.SetRasterOp(RasterOp::kXor), RasterOp::kCopy);
  EXPECT_EQ(dc.SetRasterOp(RasterOp::kCopy), RasterOp::kXor);
  EXPECT_EQ(dc.SetTextColour(0x00FF0000), 0u);
  EXPECT_EQ(dc.SetBkColour(0), 0x00FFFFFFu);
  EXPECT_EQ(dc.SetBkMode(BkMode::kTransparent), BkMode::kOpaque);
  EXPECT_EQ(dc.SetTextAlign(TextAlign::kRight), TextAlign::kLeft);
  // MoveTo answers the previous current position, here the origin.
  EXPECT_EQ(dc.MoveTo(3, 4), (DcPoint{0, 0}));
  // Offsets add to the origin: (0,0) plus (-10,-20) gives (-10,-20), and adding (10,20) brings it
  // back to (0,0).
  EXPECT_EQ(dc.OffsetWindowOrigin(-10, -20), (DcPoint{0, 0}));
  EXPECT_EQ(dc.OffsetWindowOrigin(10, 20), (DcPoint{-10, -20}));
  EXPECT_EQ(dc.GetWindowOrigin(), (DcPoint{0, 0}));
}

TEST(RecordingContext, RecordsCallsInOrder) {
  CRecordingContext dc;
  // The log prints the packed value as eight hex digits, so MakeColour(255, 0, 0) appears as
  // 0x000000ff.
  const DcPen previous = dc.SelectPen({PenStyle::kSolid, 2, MakeColour(255, 0, 0)});
  const RasterOp op = dc.SetRasterOp(RasterOp::kXor);
  dc.MoveTo(1, 2);
  dc.LineTo(10, 20);
  // The log keeps the palette flag as given.
  dc.SetPixel(10, 20, 0x02FFFFFF);
  dc.SetRasterOp(op);
  // Restoring the saved pen is logged like any other select, showing the default's width 1 and
  // black.
  dc.SelectPen(previous);
  dc.SelectBrush({BrushStyle::kNull, 0});
  dc.Ellipse(0, 0, 11, 7);
  EXPECT_TRUE(dc.Arc(0, 0, 11, 7, 11, 3, 5, 0));
  dc.PolyBezier({DcPoint{0, 0}, DcPoint{1, 5}, DcPoint{4, 5}, DcPoint{5, 0}});
  const DcPoint triangle[] = {{0, 0}, {4, 0}, {0, 3}};
  dc.Polygon(triangle);
  dc.FillRect({1, 2, 3, 4}, 0x00808080);
  dc.SetBkMode(BkMode::kTransparent);
  dc.SetTextAlign(TextAlign::kCentre);
  dc.TextOut(5, 6, u"abc");
  dc.TextOutClipped(5, 6, {0, 0, 8, 9}, u"d e");
  EXPECT_THAT(
      dc.Lines(),
      ElementsAre("SelectPen solid 2 0x000000ff", "SetRasterOp xor", "MoveTo 1 2", "LineTo 10 20",
                  "SetPixel 10 20 0x02ffffff", "SetRasterOp copy", "SelectPen solid 1 0x00000000",
                  "SelectBrush null", "Ellipse 0 0 11 7", "Arc 0 0 11 7 11 3 5 0",
                  "PolyBezier 0 0 1 5 4 5 5 0", "Polygon 0 0 4 0 0 3",
                  "FillRect 1 2 3 4 0x00808080", "SetBkMode transparent", "SetTextAlign centre",
                  "TextOut 5 6 \"abc\"", "TextOutClipped 5 6 0 0 8 9 \"d e\""));
  // The state in effect travels with each drawing call.
  const DcCall& line = dc.calls()[3];
  // Index 3 is LineTo, after SelectPen, SetRasterOp and MoveTo. Its points hold the current
  // position as start and the given end.
  EXPECT_EQ(line.op, DcOp::kLineTo);
  EXPECT_EQ(line.rasterOp, RasterOp::kXor);
  EXPECT_EQ(line.pen.width, 2);
  EXPECT_THAT(line.points, ElementsAre(DcPoint{1, 2}, DcPoint{10, 20}));
  EXPECT_EQ(dc.GetCurrentPosition(), (DcPoint{10, 20}));
  // Index 8 is the Ellipse, drawn after the null brush was selected.
  EXPECT_EQ(dc.calls()[8].brush.style, BrushStyle::kNull);
  // Index 15 is TextOut, which carries the mode and alignment set just before it.
  EXPECT_EQ(dc.calls()[15].text, QStringLiteral("abc"));
  EXPECT_EQ(dc.calls()[15].bkMode, BkMode::kTransparent);
  EXPECT_EQ(dc.calls()[15].textAlign, TextAlign::kCentre);
  // Clear drops every recorded call.
  dc.Clear();
  EXPECT_TRUE(dc.calls().empty());
}

TEST(RecordingContext, FontSelectionIsRecordedWithAllItsParts) {
  CRecordingContext dc;
  DcFont font;
  font.face = QStringLiteral("Times New Roman");
  font.height = 14;
  font.averageWidth = 3;
  font.escapement = -450;
  font.bold = true;
  font.italic = true;
  dc.SelectFont(font);
  // The log gives the quoted face, the height, w with the average width, and e with the
  // escapement, then one word per style flag that is set.
  EXPECT_THAT(dc.Lines(), ElementsAre("SelectFont \"Times New Roman\" 14 w3 e-450 bold italic"));
}

TEST(RecordingContext, ClipBoxFollowsClipOriginAndDevice) {
  // The two numbers are the device size the clip box is cut to.
  CRecordingContext dc(200, 100);
  EXPECT_EQ(dc.GetClipBox(), (DcRect{0, 0, 200, 100}));
  dc.SetClipRect({-50, 10, 60, 500});
  // The rectangle is intersected with the device: {-50,10,60,500} with {0,0,200,100} gives
  // {0,10,60,100}.
  EXPECT_EQ(dc.GetClipBox(), (DcRect{0, 10, 60, 100}));
  // The clip stays on the device when the origin moves; the box is given in the new frame.
  dc.SetWindowOrigin({-100, -100});
  EXPECT_EQ(dc.GetClipBox(), (DcRect{-100, -90, -40, 0}));
  // A clip set after the move is given in the new frame: logical -100 is device 0, so this is the
  // device's top-left pixel.
  dc.SetClipRect({-100, -100, -99, -99});
  EXPECT_EQ(dc.GetClipBox(), (DcRect{-100, -100, -99, -99}));
  dc.SetClipRect({5, 5, 5, 50});
  // A zero-width rectangle leaves an empty box.
  EXPECT_TRUE(dc.GetClipBox().IsEmpty());
  dc.ResetClip();
  // Resetting clips to the whole 200 by 100 device, seen from origin (-100,-100).
  EXPECT_EQ(dc.GetClipBox(), (DcRect{-100, -100, 100, 0}));
}

TEST(RecordingContext, FailuresCanBeInjectedForSavedBitsAndArcs) {
  CRecordingContext dc;
  std::unique_ptr<CSavedBits> bits = dc.CreateSavedBits(10, 4);
  ASSERT_NE(bits, nullptr);
  EXPECT_EQ(bits->Width(), 10);
  EXPECT_EQ(bits->Height(), 4);
  EXPECT_TRUE(dc.SaveBits(*bits, 1, 2));
  EXPECT_TRUE(dc.RestoreBits(*bits, 1, 2));
  // Failing calls are still recorded: the log below lists every attempt, failed or not.
  dc.SetFailing(DcOp::kSaveBits, true);
  dc.SetFailing(DcOp::kRestoreBits, true);
  dc.SetFailing(DcOp::kArc, true);
  EXPECT_FALSE(dc.SaveBits(*bits, 1, 2));
  EXPECT_FALSE(dc.RestoreBits(*bits, 1, 2));
  EXPECT_FALSE(dc.Arc(0, 0, 10, 10, 1, 1, 2, 2));
  dc.SetFailing(DcOp::kCreateSavedBits, true);
  EXPECT_EQ(dc.CreateSavedBits(10, 4), nullptr);
  dc.SetFailing(DcOp::kCreateSavedBits, false);
  EXPECT_NE(dc.CreateSavedBits(10, 4), nullptr);
  // A zero width fails without any injected failure and is still logged.
  EXPECT_EQ(dc.CreateSavedBits(0, 4), nullptr);
  EXPECT_THAT(dc.Lines(),
              ElementsAre("CreateSavedBits 10 4", "SaveBits 10 4 1 2", "RestoreBits 10 4 1 2",
                          "SaveBits 10 4 1 2", "RestoreBits 10 4 1 2", "Arc 0 0 10 10 1 1 2 2",
                          "CreateSavedBits 10 4", "CreateSavedBits 10 4", "CreateSavedBits 0 4"));
}

TEST(RecordingContext, AnArcInAnEmptyBoxFails) {
  CRecordingContext dc;
  // Equal left and right make the box empty and the arc fails; one column wide is enough to
  // succeed.
  EXPECT_FALSE(dc.Arc(5, 5, 5, 10, 0, 0, 1, 1));
  EXPECT_TRUE(dc.Arc(5, 5, 6, 10, 0, 0, 1, 1));
}

// The fake font's metrics are fixed, so that layout can be tested exactly.
TEST(RecordingContextFakeFont, MetricsFollowTheHeight) {
  struct Case {
    int height;
    int averageWidth;
    TextMetrics expected;
  };
  // Height 16 gives total height 20, ascent 17, descent 3, leadings 4 and 2, average 8 and widest
  // 12. Height 0 gives the same metrics as height 1. A non-zero averageWidth replaces the average.
  // In every row the widest is one and a half times the average, rounded down, so 3 gives 4.
  const Case cases[] = {
      {16, 0, {20, 17, 3, 4, 2, 8, 12, false}}, {10, 0, {12, 10, 2, 2, 1, 5, 7, false}},
      {1, 0, {1, 1, 0, 0, 0, 1, 1, false}},     {0, 0, {1, 1, 0, 0, 0, 1, 1, false}},
      {16, 3, {20, 17, 3, 4, 2, 3, 4, false}},
  };
  for (const Case& c : cases) {
    DcFont font;
    font.height = c.height;
    font.averageWidth = c.averageWidth;
    const TextMetrics tm = FakeTextMetrics(font);
    EXPECT_EQ(tm.height, c.expected.height) << c.height;
    EXPECT_EQ(tm.ascent, c.expected.ascent) << c.height;
    EXPECT_EQ(tm.descent, c.expected.descent) << c.height;
    EXPECT_EQ(tm.internalLeading, c.expected.internalLeading) << c.height;
    EXPECT_EQ(tm.externalLeading, c.expected.externalLeading) << c.height;
    EXPECT_EQ(tm.averageCharWidth, c.expected.averageCharWidth) << c.height;
    EXPECT_EQ(tm.maxCharWidth, c.expected.maxCharWidth) << c.height;
    // Ascent plus descent must equal the height.
    EXPECT_EQ(tm.ascent + tm.descent, tm.height);
  }
}

TEST(RecordingContextFakeFont, ExtentsAddCharacterWidths) {
  CRecordingContext dc;
  DcFont font;
  font.height = 16;  // average 8: narrow 4, wide 12
  font.italic = true;
  font.escapement = 900;  // turning changes no extent
  dc.SelectFont(font);
  // The extent's height is the metrics' height, 20, even for empty text.
  EXPECT_EQ(dc.GetTextExtent(u""), (DcSize{0, 20}));
  EXPECT_EQ(dc.GetTextExtent(u"ab"), (DcSize{16, 20}));
  EXPECT_EQ(dc.GetTextExtent(u"il"), (DcSize{8, 20}));
  EXPECT_EQ(dc.GetTextExtent(u"Wm"), (DcSize{24, 20}));
  // Spaces and ordinary letters take the average 8, i takes the narrow 4 and W the wide 12.
  EXPECT_EQ(dc.GetTextExtent(u"a i W"), (DcSize{8 + 8 + 4 + 8 + 12, 20}));
  EXPECT_TRUE(dc.GetTextMetrics().italic);
  font.height = 2;  // average 1: narrow characters keep a width of 1
  dc.SelectFont(font);
  // Height 2 gives a text height of 2, and each of the two narrow characters is 1 wide.
  EXPECT_EQ(dc.GetTextExtent(u"ii"), (DcSize{2, 2}));
}

}  // namespace
}  // namespace zeph
