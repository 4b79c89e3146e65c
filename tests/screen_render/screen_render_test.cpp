// The screen helpers on the real back buffer: exact pixels where the helpers promise them, and
// a picture of boxes, frames, buttons and fitted texts for a person to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QString>
#include <set>
#include <utility>

#include "platform/qt/imagecontext.h"
#include "support/fontspec.h"
#include "support/screen.h"
#include "common/statereset.h"

namespace {

using zeph::CImageContext;
using zeph::ColourRef;
using zeph::DcFont;

// Pixels are compared as opaque ARGB values, because QImage::pixel on a Format_RGB32 image always
// reads the alpha byte as 0xFF.
constexpr QRgb kWhitePixel = 0xFFFFFFFFu;
constexpr QRgb kBlackPixel = 0xFF000000u;
constexpr QRgb kRedPixel = 0xFFFF0000u;

using PixelSet = std::set<std::pair<int, int>>;

// Collects the (x, y) of every pixel that differs from the background, so a drawing can be
// compared as a set against the pixels it should cover; an image holding only the background gives
// an empty set.
PixelSet PixelsNot(const QImage& image, QRgb background) {
  PixelSet pixels;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) != background) pixels.insert({x, y});
    }
  }
  return pixels;
}

// Expected pixels of a box whose corners are both inclusive: (3, 4, 9, 7) gives 7 x 4 = 28 pixels.
// With outlineOnly only the border ring is kept, so (20, 5, 25, 9) gives 6 + 6 + 3 + 3 = 18.
PixelSet BoxPixels(int left, int top, int right, int bottom, bool outlineOnly) {
  PixelSet pixels;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      if (!outlineOnly || x == left || x == right || y == top || y == bottom) {
        pixels.insert({x, y});
      }
    }
  }
  return pixels;
}

struct Canvas {
  explicit Canvas(int width, int height)
      : image(width, height, QImage::Format_RGB32), dc((image.fill(kWhitePixel), image)) {}
  // The image is declared before dc, so it is built first; the comma expression in dc's
  // initialiser fills it white before the context is given the image.
  QImage image;
  CImageContext dc;
};

class ScreenRenderTest : public ::testing::Test {
 protected:
  // Resets shared state through the support layer before each test and again after it, so that
  // what one test sets, such as the display setup in the picture test, does not reach the next.
  void SetUp() override {
    ResetThroughSupport();
  }
  void TearDown() override {
    ResetThroughSupport();
  }
};

// Each case draws in colour 0 on a fresh canvas and must change exactly the expected pixels. The
// end coordinates of boxes and lines are inclusive, and FillBoxInside leaves out the box's
// one-pixel border.
TEST_F(ScreenRenderTest, BoxesAndLinesCoverExactlyTheirPixels) {
  struct Case {
    const char* name;
    void (*draw)(zeph::CDrawContext&);
    PixelSet pixels;
  };
  // The 3 x 3 box from 10 to 12, filled inside, keeps only its centre (11, 11). DrawHorizontalLine
  // with both ends at x 5 and y 7 gives the single pixel (5, 7).
  const Case cases[] = {
      {"one-pixel box", [](zeph::CDrawContext& dc) { FillBox(dc, 3, 4, 3, 4, 0); },
       BoxPixels(3, 4, 3, 4, false)},
      {"box with its edges", [](zeph::CDrawContext& dc) { FillBox(dc, 3, 4, 9, 7, 0); },
       BoxPixels(3, 4, 9, 7, false)},
      {"inside of a 3 x 3 box",
       [](zeph::CDrawContext& dc) { FillBoxInside(dc, 10, 10, 12, 12, 0); },
       BoxPixels(11, 11, 11, 11, false)},
      {"outline", [](zeph::CDrawContext& dc) { DrawBoxOutline(dc, 20, 5, 25, 9, 0, 1); },
       BoxPixels(20, 5, 25, 9, true)},
      {"framed rect",
       [](zeph::CDrawContext& dc) {
         // With frame and fill both colour 0, the rectangle {2, 2, 12, 8} comes out solid, so the
         // expected set is the whole box, corners included.
         DrawFramedRect(dc, {2, 2, 12, 8}, 0, 0);
       },
       BoxPixels(2, 2, 12, 8, false)},
      {"one-pixel line", [](zeph::CDrawContext& dc) { DrawHorizontalLine(dc, 5, 5, 7, 0); },
       BoxPixels(5, 7, 5, 7, false)},
      {"vertical line with its end",
       [](zeph::CDrawContext& dc) { DrawVerticalLine(dc, 40, 2, 8, 0); },
       BoxPixels(40, 2, 40, 8, false)},
  };
  // A new canvas for each case, so pixels left by one case cannot hide or spoil another.
  for (const Case& c : cases) {
    Canvas canvas(60, 40);
    c.draw(canvas.dc);
    EXPECT_EQ(PixelsNot(canvas.image, kWhitePixel), c.pixels) << c.name;
  }
}

TEST_F(ScreenRenderTest, ExclusiveOrLinesDrawnTwiceLeaveNothing) {
  Canvas canvas(40, 20);
  // In exclusive-or mode a pixel drawn twice with the same colour goes back to what it was.
  canvas.dc.SetRasterOp(zeph::RasterOp::kXor);
  for (int i = 0; i < 2; ++i) {
    // XOR of 0x00FFFFFF with white gives black, so the first pass darkens both lines and the
    // second pass clears them.
    DrawHorizontalLine(canvas.dc, 2, 30, 5, 0x00FFFFFF);
    DrawVerticalLine(canvas.dc, 10, 1, 15, 0x00FFFFFF);
    if (i == 0) {
      EXPECT_EQ(PixelsNot(canvas.image, kWhitePixel).size(), 29u + 15u - 2u);  // one crossing
    }
  }
  EXPECT_TRUE(PixelsNot(canvas.image, kWhitePixel).empty());
}

TEST_F(ScreenRenderTest, SavedAreaPutsBackOnlyTheRectSaved) {
  Canvas canvas(80, 60);
  // A linear congruential generator with the fixed seed 7 fills the canvas with repeatable noise,
  // so any pixel put back from the wrong place differs from the original.
  std::uint32_t state = 7;
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 80; ++x) {
      state = state * 1664525u + 1013904223u;
      // The top 24 bits of the state become RGB, and alpha is forced to 0xFF to match what pixel()
      // returns.
      canvas.image.setPixel(x, y, 0xFF000000u | (state >> 8));
    }
  }
  const QImage original = canvas.image.copy();
  CSavedScreenArea area;
  // A larger area is saved and restored first, so the second, smaller Save must replace it rather
  // than keep its size or contents.
  ASSERT_EQ(area.Save(canvas.dc, {20, 20, 70, 55}), 1);
  ASSERT_EQ(area.Restore(canvas.dc), 1);
  // A smaller area after a larger one, then everything painted over.
  ASSERT_EQ(area.Save(canvas.dc, {5, 5, 15, 10}), 1);
  FillBox(canvas.dc, 0, 0, 79, 59, zeph::MakeColour(255, 0, 0));
  ASSERT_EQ(area.Restore(canvas.dc), 1);
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 80; ++x) {
      // The saved rect is half-open: {5, 5, 15, 10} brings back x 5 to 14 and y 5 to 9, unlike the
      // inclusive ends of FillBox.
      const bool inside = x >= 5 && x < 15 && y >= 5 && y < 10;
      // Every pixel outside the second rect must stay the red fill, so nothing of the earlier,
      // larger area comes back. ASSERT stops at the first wrong pixel instead of reporting all
      // 4800.
      ASSERT_EQ(canvas.image.pixel(x, y), inside ? original.pixel(x, y) : kRedPixel)
          << x << ", " << y;
    }
  }
}

TEST_F(ScreenRenderTest, WidthPercentNarrowsTheRealFont) {
  Canvas canvas(40, 20);
  CFontSpec spec;
  spec.Set(QStringLiteral("Arial"), 20, false, false);
  DcFont normal;
  // Both fonts are made with the same 100 and 0, so only the width percent differs between them.
  ASSERT_EQ(spec.CreateFont(&normal, &canvas.dc, 100, 0), 1);
  spec.SetWidthPercent(50);
  DcFont narrow;
  ASSERT_EQ(spec.CreateFont(&narrow, &canvas.dc, 100, 0), 1);
  canvas.dc.SelectFont(normal);
  const int normalAverage = canvas.dc.GetTextMetrics().averageCharWidth;
  const int normalWidth = canvas.dc.GetTextExtent(u"Narrow text").cx;
  // The narrow font's average width is the normal one halved with integer division: a normal
  // average of 11 would give 5.
  EXPECT_EQ(narrow.averageWidth, normalAverage / 2);  // a half goes down
  canvas.dc.SelectFont(narrow);
  // Measured text can differ from an exact half through glyph rounding, so the test allows an
  // eighth of the normal width plus 2 pixels; a normal width of 80 must give 40 ± 12.
  EXPECT_NEAR(canvas.dc.GetTextExtent(u"Narrow text").cx, normalWidth / 2, normalWidth / 8 + 2);
}

TEST_F(ScreenRenderTest, WritesAPictureOfTheHelpers) {
  Canvas canvas(760, 400);
  CImageContext& dc = canvas.dc;
  SetUpDisplay(dc);
  // The pixel checks at the end rely on exact colours being chosen for this 32-bit image.
  ASSERT_EQ(g_displayColourMode, kDisplayExactColours);
  ApplyDormantColour();
  SetTransparentBk(dc);
  dc.SelectFont(GetBoldFont());
  // The bold font's line height spaces every row of text below it.
  const int line = GetLineHeight(dc);

  // The colour table: three rows of 15 framed swatches, entry 0 at the top left.
  DrawTextAt(dc, 10, 8, u"Colour table", kAlignLeft, -1);
  // Entries run in rows of 15, each 20-pixel swatch on a 22-pixel pitch. Entry 17 falls in column
  // 2 of row 1, at left 54 and top 32 + line.
  for (int i = 0; i < kColourTableSize; ++i) {
    const int left = 10 + (i % 15) * 22;
    const int top = 10 + line + (i / 15) * 22;
    DrawFramedBoxUi(dc, left, top, left + 19, top + 19, kUiBlack, i);
  }
  // The highlight colours sit to the right of the table, whose 15 columns end at x 337.
  FillBox(dc, 350, 10 + line, 369, 29 + line, g_highlightColour);
  FillBox(dc, 372, 10 + line, 391, 29 + line, g_highlightFillColour);
  DrawTextAt(dc, 396, 14 + line, u"highlights", kAlignLeft, -1);

  // Boxes, frames, lines, a polygon and a gradient.
  int y = 100;
  DrawBoxOutlineUi(dc, 10, y, 50, y + 30, kUiBlack, 1);
  DrawBoxOutlineUi(dc, 60, y, 100, y + 30, kUiBlue, 3);
  DrawFramedRectUi(dc, {110, y, 150, y + 30}, kUiRed, 25);
  FillBoxUi(dc, 160, y, 200, y + 30, 18);
  // Filling the inside of the same box leaves its one-pixel border in colour 18 around an inside
  // of colour 32.
  FillBoxInsideUi(dc, 160, y, 200, y + 30, 32);
  for (int i = 0; i < 5; ++i) {
    DrawHorizontalLineUi(dc, 210, 250, y + 2 + 6 * i, i);
    DrawVerticalLineUi(dc, 256 + 6 * i, y, y + 30, 9 + i);
  }
  const zeph::DcPoint triangle[] = {{300, y + 30}, {320, y}, {340, y + 30}};
  FillPolygon(dc, triangle, UiColour(42));
  FillVerticalGradient(dc, 350, y, 450, y + 30, UiColour(9), UiColour(15));
  FillVerticalGradient(dc, 460, y, 540, y + 30, UiColour(28), UiColour(2));

  // Arrow buttons, raised and pressed, on a light panel so that their white edges show, and
  // tick marks of growing thickness.
  y = 150;
  FillBoxUi(dc, 4, y - 6, 203, y + 25, 24);
  for (int arrow = 0; arrow < 4; ++arrow) {
    for (int pressed = 0; pressed < 2; ++pressed) {
      // Each arrow gets a raised and a pressed button side by side on a 24-pixel pitch; arrow 2
      // pressed starts at 10 + 5 * 24 = 130.
      const int left = 10 + (arrow * 2 + pressed) * 24;
      Draw3dArrowButton(dc, {left, y, left + 19, y + 19}, arrow, pressed);
    }
  }
  for (int thickness = 1; thickness <= 3; ++thickness) {
    const int left = 220 + (thickness - 1) * 36;
    DrawFramedBoxUi(dc, left, y - 5, left + 29, y + 24, kUiGrey, kUiWhite);
    DrawTickMark(dc, left, y - 5, left + 29, y + 24, 4, thickness);
  }

  // One line of text in a box (marked by its outline one pixel outside): left, centred,
  // right, and a text too wide for the box, which is clipped and drawn from the left.
  y = 190;
  const char16_t* const words[] = {u"Left", u"Centre", u"Right", u"Far too wide for the box"};
  for (int i = 0; i < 4; ++i) {
    const int left = 10 + i * 130;
    const int right = left + 110;
    // The outline sits one pixel outside the text box, which is one line high.
    DrawBoxOutlineUi(dc, left - 1, y - 1, right + 1, y + line, kUiSilver, 1);
    SetTextColourUi(dc, i == 3 ? kUiRed : kUiBlack);
    // The first three boxes pass their own index as the alignment; the fourth asks for
    // kAlignRight.
    DrawTextInBox(dc, left, y, words[i], right, i < 3 ? i : kAlignRight);
  }
  SetTextColourUi(dc, kUiBlack);
  SetOpaqueBkColourUi(dc, 41);
  DrawTextLine(dc, 10, y + line + 6, u"An opaque line fills its box", 300);
  // Back to a transparent background, so later texts do not paint their boxes.
  SetTransparentBk(dc);
  DrawNumberInBox(dc, 320, y + line + 6, 3.14159, 420, kAlignRight);

  // Fitted texts: the characters that fit a width (blue mark), rounded down and to the nearer.
  y = 250;
  const QString sample = QStringLiteral("Fitting a long sentence into a narrow space");
  for (int i = 0; i < 3; ++i) {
    // The widths are 90, 160 and 230 pixels, and each sample takes two lines plus 4 pixels.
    const int width = 90 + 70 * i;
    const int top = y + i * (2 * line + 4);
    const int down = FitTextToWidth(dc, sample, width, 0, -1, 1);
    const int nearer = FitTextToWidth(dc, sample, width, 1, -1, 1);
    EXPECT_LE(GetTextWidth(dc, sample, down, 1), width);
    // Rounding down must give the largest count that fits: one more character goes past the width.
    EXPECT_GT(GetTextWidth(dc, sample, down + 1, 1), width);
    // Rounding to the nearer adds at most one character beyond what fits.
    EXPECT_TRUE(nearer == down || nearer == down + 1);
    DrawVerticalLineUi(dc, 10 + width, top - 2, top + 2 * line, kUiBlue);
    DrawTextAt(dc, 10, top, sample, kAlignLeft, down);
    SetTextColourUi(dc, 4);
    DrawTextAt(dc, 10, top + line, sample, kAlignLeft, nearer);
    SetTextColourUi(dc, kUiBlack);
  }

  // Font descriptions, each drawn in its own font.
  struct Face {
    const char* face;
    std::int16_t size;
    bool bold;
    bool italic;
    std::int16_t width;
  };
  const Face faces[] = {
      {"Arial", 10, false, false, 100},         {"Times New Roman", 12, true, false, 100},
      {"Courier New", 10, false, true, 100},    {"Arial", 10, false, false, 60},
      {"Times New Roman", 14, true, true, 130},
  };
  // The font list starts at the same height as the fitted texts but at x 290, to the right of the
  // widest fitted text, which ends at x 240.
  int top = 250;
  for (const Face& f : faces) {
    CFontSpec spec;
    spec.Set(QString::fromLatin1(f.face), f.size, f.bold, f.italic);
    spec.SetWidthPercent(f.width);
    DcFont font;
    ASSERT_EQ(spec.CreateFont(&font, &dc, 100, 0), 1);
    QString text;
    spec.GetDescription(text);
    if (f.width != 100) text += QStringLiteral(" at ") + QString::number(f.width) + u'%';
    dc.SelectFont(font);
    DrawTextAt(dc, 290, top, text, kAlignLeft, -1);
    // Each line advances by its own font's height plus 2, because the sizes differ.
    top += GetLineHeight(dc) + 2;
  }

  const QString folder = QStringLiteral(ZEPH_RENDER_DIR);
  // mkpath creates any missing parent folders and succeeds when the folder already exists.
  ASSERT_TRUE(QDir().mkpath(folder));
  EXPECT_TRUE(canvas.image.save(folder + QStringLiteral("/screen_helpers.png")));
  // More than 5000 non-white pixels, so a picture that drew almost nothing fails.
  EXPECT_GT(PixelsNot(canvas.image, kWhitePixel).size(), 5000u);
  // Entry 12 of the table shows as pure red in its swatch.
  EXPECT_EQ(canvas.image.pixel(10 + 12 * 22 + 10, 10 + line + 10), kRedPixel);
  // Entry 0's swatch centre is 10 pixels into the first swatch, on the same row as entry 12, and
  // must be black.
  EXPECT_EQ(canvas.image.pixel(10 + 10, 10 + line + 10), kBlackPixel);
}

}  // namespace
