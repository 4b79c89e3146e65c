/*
 * Checks picture loading, fitted drawing, bitmap caching, error frames, the picture file chooser
 * and the clipboard check, using fakes for the imaging library and the text layout. FakeCodec
 * turns file or memory contents such as "200x100" into a FakePicture. Every render and draw the
 * picture code asks for is appended to one shared Journal, which the tests clear and inspect.
 * PictureTest installs the codec and a temporary log folder before each test and removes the codec
 * afterwards, and PictureChooserTest adds scripted file dialogs and restores the current folder.
 * Expected bands, sizes and offsets in the tables are worked out from the fit rule each case
 * names.
 */
#include "support/picture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <vector>

#include "common/recordingcontext.h"
#include "common/statereset.h"
#include "common/testdoubles.h"
#include "platform/desktop.h"
#include "platform/filedialogs.h"
#include "platform/presenter.h"
#include "support/controlservices.h"
#include "support/datafolders.h"
#include "support/files.h"
#include "support/log.h"
#include "support/screen.h"

namespace {

using zeph::CRecordingContext;
using zeph::DcRect;

// What the fake imaging library was asked to do.
struct Journal {
  // One Render request: the source band in picture pixels and the bitmap size asked for.
  struct Rendered {
    DcRect band;
    int width;
    int height;
  };
  // One bitmap draw: the device position and the size it covered on the device, whether scaled or
  // not.
  struct Drawn {
    int x;
    int y;
    int width;
    int height;
  };
  std::vector<Rendered> rendered;
  std::vector<Drawn> drawn;
  // When set, every Render call is still journaled but returns no bitmap, so that the cached and
  // direct paths can be made to fail.
  bool renderFails = false;
};

// A rendered bitmap that keeps its size and journals each draw, and both of its drawing calls
// report success.
class FakeBitmap final : public zeph::CPictureBitmap {
 public:
  FakeBitmap(Journal& journal, int width, int height)
      : m_journal(journal), m_width(width), m_height(height) {}
  int Width() const override { return m_width; }
  int Height() const override { return m_height; }
  bool DrawTo(zeph::CDrawContext&, int x, int y) const override {
    m_journal.drawn.push_back({x, y, m_width, m_height});
    return true;
  }
  // A scaled draw journals the target's width and height rather than the bitmap's, so a test sees
  // the size taken on the device.
  bool DrawScaled(zeph::CDrawContext&, const DcRect& target) const override {
    m_journal.drawn.push_back(
        {target.left, target.top, target.right - target.left, target.bottom - target.top});
    return true;
  }

 private:
  Journal& m_journal;
  int m_width;
  int m_height;
};

// A raster picture of a given size whose Render journals each request before it checks
// renderFails.
class FakePicture final : public zeph::CPictureSource {
 public:
  FakePicture(Journal& journal, int width, int height)
      : m_journal(journal), m_width(width), m_height(height) {}
  int Width() const override { return m_width; }
  int Height() const override { return m_height; }
  bool IsVector() const override { return false; }
  std::unique_ptr<zeph::CPictureBitmap> Render(const DcRect& band, int width, int height,
                                               zeph::ColourRef, zeph::RenderWhen) const override {
    m_journal.rendered.push_back({band, width, height});
    if (m_journal.renderFails) return nullptr;
    return std::make_unique<FakeBitmap>(m_journal, width, height);
  }

 private:
  Journal& m_journal;
  int m_width;
  int m_height;
};

// Files and bytes name their picture: "W x H" makes a picture of that size; other contents
// fail with the status they name.
class FakeCodec final : public zeph::IPictureCodec {
 public:
  explicit FakeCodec(Journal& journal) : m_journal(journal) {}
  // A file that cannot be opened reports kPictureFileNotFound before any decoding, and otherwise
  // the whole contents are decoded exactly as memory would be.
  std::unique_ptr<zeph::CPictureSource> LoadFile(const QString& path, int& status) override {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
      status = zeph::kPictureFileNotFound;
      return nullptr;
    }
    return Decode(file.readAll(), status);
  }
  std::unique_ptr<zeph::CPictureSource> LoadBytes(QByteArrayView bytes, int& status) override {
    return Decode(bytes.toByteArray(), status);
  }
  // Reports the limit named by the last failed "large N" decode, or 0 after the other failures.
  qint64 LargestPixels() const override { return m_largest; }

 private:
  std::unique_ptr<zeph::CPictureSource> Decode(const QByteArray& bytes, int& status) {
    // "200x100" splits into "200" and "100", and anything that does not give exactly two integer
    // parts fails; "0x100" parses, so a picture 0 wide loads.
    const QList<QByteArray> parts = bytes.split('x');
    bool okWidth = false;
    bool okHeight = false;
    if (parts.size() == 2) {
      const int width = parts[0].trimmed().toInt(&okWidth);
      const int height = parts[1].trimmed().toInt(&okHeight);
      if (okWidth && okHeight) {
        status = zeph::kPictureOk;
        return std::make_unique<FakePicture>(m_journal, width, height);
      }
    }
    // The status follows the text: exactly "unknown" is an unknown format, text starting with
    // "large" is out of memory, and anything else, such as "damaged" or "junk", is a generic
    // error.
    status = bytes == "unknown"          ? zeph::kPictureUnknownFormat
             : bytes.startsWith("large") ? zeph::kPictureOutOfMemory
                                         : zeph::kPictureGenericError;
    // "large N": a picture of its kind may have N pixels.
    m_largest = bytes.startsWith("large") ? bytes.mid(6).toLongLong() : 0;
    return nullptr;
  }

  Journal& m_journal;
  qint64 m_largest = 0;
};

// Records each layout call together with the context's text and background colours at that moment,
// so a test can see the colours in force during layout even after the caller restores them.
class FakeTextLayout final : public ITextLayout {
 public:
  void LayOutTextCentred(zeph::CDrawContext& dc, UiRect& rect, const QString& text, int alignment,
                         int breakLongWords, int wrapAtSpaces) override {
    calls.push_back({rect, text, alignment, breakLongWords, wrapAtSpaces, dc.GetTextColour(),
                     dc.GetBkColour()});
  }
  struct Call {
    UiRect rect;
    QString text;
    int alignment;
    int breakLongWords;
    int wrapAtSpaces;
    zeph::ColourRef textColour;
    zeph::ColourRef bkColour;
  };
  std::vector<Call> calls;
};

class PictureTest : public ::testing::Test {
 protected:
  // The reset runs before the log folder and codec are set, so nothing left by another test
  // survives, and the log is written under the temporary folder.
  void SetUp() override {
    ASSERT_TRUE(m_folder.isValid());
    ResetThroughSupport();
    g_logFolder = m_folder.path();
    zeph::SetPictureCodec(&m_codec);
  }
  void TearDown() override {
    // Each test must leave g_callDepth back at zero.
    EXPECT_EQ(g_callDepth, 0);
    // The installed codec is this fixture's member, so the pointer is cleared before the fixture
    // goes away.
    zeph::SetPictureCodec(nullptr);
    ResetThroughSupport();
  }

  // Writes the bytes into the temporary folder and returns the full path; a failed open is
  // reported without stopping the test.
  QString WriteFile(const char* name, const QByteArray& bytes) const {
    const QString path = m_folder.filePath(QString::fromLatin1(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }
  // Loads from memory the text naming a size, e.g. "200x100", without its terminating zero, and
  // stops the test if the load failed.
  void LoadPicture(CImage& image, const char* size) {
    image.LoadFromMemory(size, static_cast<unsigned>(qstrlen(size)));
    ASSERT_TRUE(image.IsOk());
  }

  QTemporaryDir m_folder;
  Journal m_journal;
  // Declared after m_journal, so the journal it refers to is built first.
  FakeCodec m_codec{m_journal};
  // Every Draw goes to this recording context, whose clip is the 1,024 x 768 area the
  // large-picture tests work from.
  CRecordingContext m_dc;
};

// ---- Loading ----

TEST_F(PictureTest, LoadStatesNameEachFailure) {
  const QString unknown = WriteFile("notes.png", "unknown");
  const QString damaged = WriteFile("broken.png", "damaged");
  const QString good = WriteFile("good.png", "200x100");
  const QString large = WriteFile("large.png", "large 268435456");
  // "large 0" is out of memory with no known limit, so its message stops after the first sentence.
  const QString tooLarge = WriteFile("huge.png", "large 0");
  struct Case {
    const char* name;
    QString path;
    int state;
    const char* message;
  };
  // 268,435,456 pixels is shown rounded down to 268 million and by its square root, 16,384 on each
  // side.
  const Case cases[] = {
      {"empty path", QString(), kImageNotChosen, "The picture has not been chosen."},
      {"missing file", m_folder.filePath(QStringLiteral("gone.png")), kImageFileNotFound,
       "The file cannot be found."},
      {"unknown format", unknown, kImageFormatUnknown,
       "The format of this file is not recognised."},
      {"damaged picture", damaged, kImageOtherError, "Error when showing a picture"},
      {"too large, and how large a picture may be", large, kImageTooLarge,
       "This picture is too large to be shown. A picture of its kind may have up to 268 "
       "million pixels, such as 16,384 x 16,384."},
      {"too large, how large not known", tooLarge, kImageTooLarge,
       "This picture is too large to be shown."},
      {"good picture", good, kImageLoaded, ""},
  };
  for (const Case& c : cases) {
    CImage image;
    image.LoadFromFile(c.path);
    EXPECT_EQ(image.GetState(), c.state) << c.name;
    EXPECT_EQ(image.GetStateMessage(), QString::fromUtf8(c.message)) << c.name;
    // IsOk is 1 only for kImageLoaded.
    EXPECT_EQ(image.IsOk(), c.state == kImageLoaded ? 1 : 0) << c.name;
  }
  CImage image;
  image.LoadFromFile(good);
  EXPECT_EQ(image.GetWidth(), 200);
  EXPECT_EQ(image.GetHeight(), 100);
  // A failed load releases the picture loaded before.
  image.LoadFromFile(damaged);
  EXPECT_EQ(image.GetWidth(), 0);
  // With nothing loaded any more, Draw returns 0.
  EXPECT_EQ(image.Draw(&m_dc, {0, 0, 100, 100}, kFitWhole, 0), 0);
}

TEST_F(PictureTest, FailedLoadsAreLoggedWithTheStatus) {
  const QString unknown = WriteFile("notes.png", "unknown");
  CImage image;
  image.LoadFromFile(unknown);
  // A failed file load writes two log entries: the code and value shown, then a zero code with the
  // codec's status as its value.
  ASSERT_EQ(g_logPosition, 2);
  EXPECT_EQ(g_logCodes[0], 21503);
  EXPECT_EQ(g_logValues[0], 5001);
  EXPECT_EQ(g_logCodes[1], 0);
  EXPECT_EQ(g_logValues[1], zeph::kPictureUnknownFormat);

  ResetLogState();
  // "junk" is a generic error, which from memory becomes kImageMissingFromMemory rather than
  // kImageOtherError, and the first log code differs from the file case.
  image.LoadFromMemory("junk", 4);
  EXPECT_EQ(image.GetState(), kImageMissingFromMemory);
  EXPECT_EQ(image.GetStateMessage(), QStringLiteral("Picture missing from tree file."));
  ASSERT_EQ(g_logPosition, 2);
  EXPECT_EQ(g_logCodes[0], 21504);
  EXPECT_EQ(g_logValues[0], 5001);

  // Too large from memory says so, not that the picture is missing.
  ResetLogState();
  // 33,554,432 pixels is 33 million rounded down, and its square root, about 5,792.6, rounded down
  // to 5,792 on each side.
  image.LoadFromMemory("large 33554432", 14);
  EXPECT_EQ(image.GetState(), kImageTooLarge);
  EXPECT_EQ(image.GetStateMessage(),
            QStringLiteral("This picture is too large to be shown. A picture of its kind may have "
                           "up to 33 million pixels, such as 5,792 x 5,792."));
  ASSERT_EQ(g_logPosition, 2);
  EXPECT_EQ(g_logValues[1], zeph::kPictureOutOfMemory);
  // Released, the picture forgets how large it might have been.
  image.Release(kImageNotOpened);
  image.LoadFromMemory("junk", 4);
  EXPECT_EQ(image.GetStateMessage(), QStringLiteral("Picture missing from tree file."));
}

TEST_F(PictureTest, WithoutAnImagingLibraryAnExistingFileCannotBeShown) {
  // With the fixture's codec removed neither load can decode: an existing file becomes an other
  // error and memory contents count as missing.
  zeph::SetPictureCodec(nullptr);
  CImage image;
  image.LoadFromFile(WriteFile("good.png", "200x100"));
  EXPECT_EQ(image.GetState(), kImageOtherError);
  image.LoadFromMemory("200x100", 7);
  EXPECT_EQ(image.GetState(), kImageMissingFromMemory);
}

TEST_F(PictureTest, NewPicturesAreUnopenedWithTheNextSerialNumber) {
  CImage first;
  CImage second;
  EXPECT_EQ(first.GetState(), kImageNotOpened);
  EXPECT_EQ(first.GetStateMessage(), QStringLiteral("The picture has not been opened."));
  // After SetUp's reset the first picture gets serial number 0, and each picture made after it
  // gets the next number.
  EXPECT_EQ(first.GetSerialNumber(), 0);
  EXPECT_EQ(second.GetSerialNumber(), 1);
  // A state number the picture does not name gets the generic message.
  first.Release(42);
  EXPECT_EQ(first.GetStateMessage(), QStringLiteral("Error when showing a picture"));
}

// ---- Drawing ----

TEST_F(PictureTest, DirectDrawingFitsThePictureByMode) {
  // rect is the device rectangle, band the part of the picture rendered, and drawn the device
  // position and size of the result.
  struct Case {
    const char* name;
    const char* picture;
    DcRect rect;
    int mode;
    DcRect band;
    Journal::Drawn drawn;
  };
  // For example, 200x100 whole in 100x100 is halved to 100x50 and centred down by (100 - 50) / 2 =
  // 25; cut to the centre it keeps its height, so a 100-wide band starts at (200 - 100) / 2 = 50;
  // 300x400 cut to 200x100 scales by 2/3 and needs 100 / (2/3) = 150 rows from (400 - 150) / 2 =
  // 125. Mode 12 is drawn like mode 0, whole at the top left.
  const Case cases[] = {
      {"whole, centred",
       "200x100",
       {0, 0, 100, 100},
       kFitWholeCentred,
       {0, 0, 200, 100},
       {0, 25, 100, 50}},
      {"whole, top-left",
       "200x100",
       {10, 20, 110, 120},
       kFitWhole,
       {0, 0, 200, 100},
       {10, 20, 100, 50}},
      {"whole, centred sideways",
       "100x200",
       {10, 20, 110, 120},
       kFitWholeCentred,
       {0, 0, 100, 200},
       {35, 20, 50, 100}},
      {"unknown mode as 0", "200x100", {0, 0, 100, 100}, 12, {0, 0, 200, 100}, {0, 0, 100, 50}},
      {"stretched", "200x100", {0, 0, 100, 100}, kFitStretch, {0, 0, 200, 100}, {0, 0, 100, 100}},
      {"wide, cut to the left",
       "200x100",
       {0, 0, 100, 100},
       kFitCropTopLeft,
       {0, 0, 100, 100},
       {0, 0, 100, 100}},
      {"wide, cut to the centre",
       "200x100",
       {0, 0, 100, 100},
       kFitCropCentre,
       {50, 0, 150, 100},
       {0, 0, 100, 100}},
      {"wide, cut to the right",
       "200x100",
       {0, 0, 100, 100},
       kFitCropBottomRight,
       {100, 0, 200, 100},
       {0, 0, 100, 100}},
      {"tall, cut to the top", "100x200", {0, 0, 100, 100}, 5, {0, 0, 100, 100}, {0, 0, 100, 100}},
      {"tall, cut to the middle",
       "100x200",
       {0, 0, 100, 100},
       6,
       {0, 50, 100, 150},
       {0, 0, 100, 100}},
      {"tall, cut to the bottom",
       "100x200",
       {5, 5, 105, 105},
       kFitCropBottomLeft,
       {0, 100, 100, 200},
       {5, 5, 100, 100}},
      {"tall, cut to a wider rect",
       "300x400",
       {0, 0, 200, 100},
       7,
       {0, 125, 300, 275},
       {0, 0, 200, 100}},
      {"same size, any mode",
       "100x100",
       {3, 4, 103, 104},
       kFitCropCentre,
       {0, 0, 100, 100},
       {3, 4, 100, 100}},
  };
  for (const Case& c : cases) {
    CImage image;
    LoadPicture(image, c.picture);
    // The journal is emptied after loading, so only this Draw's calls are counted.
    m_journal = Journal();
    // The last argument 0 draws directly, without the cached bitmap, so exactly one render and one
    // draw are expected.
    EXPECT_EQ(image.Draw(&m_dc, c.rect, c.mode, 0), 1) << c.name;
    ASSERT_EQ(m_journal.rendered.size(), 1u) << c.name;
    EXPECT_EQ(m_journal.rendered[0].band, c.band) << c.name;
    ASSERT_EQ(m_journal.drawn.size(), 1u) << c.name;
    const Journal::Drawn& d = m_journal.drawn[0];
    EXPECT_EQ((std::vector{d.x, d.y, d.width, d.height}),
              (std::vector{c.drawn.x, c.drawn.y, c.drawn.width, c.drawn.height}))
        << c.name;
  }
}

TEST_F(PictureTest, NothingIsDrawnWithoutPictureContextOrRoom) {
  CImage image;
  // No picture has been loaded yet.
  EXPECT_EQ(image.Draw(&m_dc, {0, 0, 100, 100}, kFitWhole, 1), 0);
  LoadPicture(image, "200x100");
  // No context to draw on.
  EXPECT_EQ(image.Draw(nullptr, {0, 0, 100, 100}, kFitWhole, 1), 0);
  // A rectangle with no width.
  EXPECT_EQ(image.Draw(&m_dc, {0, 0, 0, 100}, kFitWhole, 1), 0);
  // A rectangle whose left lies beyond its right.
  EXPECT_EQ(image.Draw(&m_dc, {50, 0, 10, 100}, kFitWhole, 0), 0);
  CImage empty;
  LoadPicture(empty, "0x100");
  // A picture decoded as 0 wide loads, but there is nothing of it to draw.
  EXPECT_EQ(empty.Draw(&m_dc, {0, 0, 100, 100}, kFitWhole, 0), 0);
  // None of the cases reached a render or a bitmap draw.
  EXPECT_TRUE(m_journal.rendered.empty());
  EXPECT_TRUE(m_journal.drawn.empty());
}

TEST_F(PictureTest, CacheIsReusedOnlyForItsOwnSizeAndMode) {
  CImage image;
  LoadPicture(image, "200x100");
  // Built once, then copied.
  EXPECT_EQ(image.Draw(&m_dc, {0, 0, 100, 100}, kFitWhole, 1), 1);
  EXPECT_EQ(image.Draw(&m_dc, {0, 0, 100, 100}, kFitWhole, 1), 1);
  ASSERT_EQ(m_journal.rendered.size(), 1u);
  // The cache holds the fitted 100x50 bitmap, not a bitmap the size of the rectangle.
  EXPECT_EQ(m_journal.rendered[0].width, 100);
  EXPECT_EQ(m_journal.rendered[0].height, 50);
  EXPECT_EQ(image.GetCachedWidth(), 100);
  EXPECT_EQ(image.GetCachedHeight(), 50);
  // Through the cache mode 0 is centred too.
  EXPECT_EQ(m_journal.drawn[0].y, 25);

  // Ten pixels taller: the same fitted bitmap, centred in the taller rectangle.
  EXPECT_EQ(image.Draw(&m_dc, {0, 0, 100, 110}, kFitWhole, 1), 1);
  EXPECT_EQ(m_journal.rendered.size(), 1u);
  // (110 - 50) / 2 = 30.
  EXPECT_EQ(m_journal.drawn.back().y, 30);

  // Another mode never gets the bitmap made for mode 0.
  EXPECT_EQ(image.Draw(&m_dc, {0, 0, 100, 110}, kFitWholeCentred, 1), 1);
  EXPECT_EQ(m_journal.rendered.size(), 2u);
  EXPECT_EQ(image.GetCachedFitMode(), kFitWholeCentred);

  // A filled rectangle of another height needs its own bitmap: the old one would leave a gap.
  EXPECT_EQ(image.Draw(&m_dc, {0, 0, 100, 100}, kFitCropCentre, 1), 1);
  EXPECT_EQ(image.Draw(&m_dc, {0, 0, 100, 110}, kFitCropCentre, 1), 1);
  // Renders 3 and 4 are the two crop bitmaps, the second 100x110 so that it fills the taller
  // rectangle edge to edge.
  ASSERT_EQ(m_journal.rendered.size(), 4u);
  EXPECT_EQ(m_journal.rendered[3].width, 100);
  EXPECT_EQ(m_journal.rendered[3].height, 110);
  EXPECT_EQ(m_journal.drawn.back().y, 0);

  // A new load forgets the cache.
  LoadPicture(image, "200x100");
  EXPECT_EQ(image.GetCachedWidth(), 0);
  // -1 means that no fit mode is cached.
  EXPECT_EQ(image.GetCachedFitMode(), -1);
}

// Fitted larger than the pixel budget (a picture zoomed far in), only the picture's own pixels
// under the clip are rendered, at the size they take there: directly just those, through the
// cache with half a view more around them, which serves a small scroll without a new bitmap.
TEST_F(PictureTest, APictureFittedBeyondTheBudgetIsRenderedOnlyWhereTheClipShowsIt) {
  CImage image;
  LoadPicture(image, "4000x3000");
  // 25 device pixels a picture pixel: 100,000 x 75,000, the clip's 1,024 x 768 inside.
  const DcRect rect{-10000, -5000, 90000, 70000};
  EXPECT_EQ(image.Draw(&m_dc, rect, kFitStretch, 0), 1);
  ASSERT_EQ(m_journal.rendered.size(), 1u);
  // The clip 0..1,024 maps to picture columns (0 + 10,000) / 25 = 400 through (1,024 + 10,000) /
  // 25 = 440.96, rounded out to 441; rows run from 200 through 230.72, rounded out to 231.
  EXPECT_EQ(m_journal.rendered[0].band, (DcRect{400, 200, 441, 231}));
  // 41 columns x 25 = 1,025 and 31 rows x 25 = 775: slightly more than the clip, because whole
  // picture pixels are rendered.
  EXPECT_EQ(m_journal.rendered[0].width, 1025);
  EXPECT_EQ(m_journal.rendered[0].height, 775);
  ASSERT_EQ(m_journal.drawn.size(), 1u);
  // Column 400 lies at -10,000 + 400 x 25 = 0 on the device.
  EXPECT_EQ(m_journal.drawn[0].x, 0);
  EXPECT_EQ(m_journal.drawn[0].y, 0);

  m_journal = Journal();
  EXPECT_EQ(image.Draw(&m_dc, rect, kFitStretch, 1), 1);
  ASSERT_EQ(m_journal.rendered.size(), 1u);
  // Half a view more on each side, 512 and 384 pixels, gives device -512..1,536 and -384..1,152,
  // so columns 379.52 down to 379 through 461.44 up to 462, and rows 184 through 247.
  EXPECT_EQ(m_journal.rendered[0].band, (DcRect{379, 184, 462, 247}));
  // 83 columns x 25 = 2,075 and 63 rows x 25 = 1,575.
  EXPECT_EQ(m_journal.rendered[0].width, 2075);
  EXPECT_EQ(m_journal.rendered[0].height, 1575);
  // -10,000 + 379 x 25 = -525 and -5,000 + 184 x 25 = -400.
  EXPECT_EQ(m_journal.drawn.back().x, -525);
  EXPECT_EQ(m_journal.drawn.back().y, -400);
  // The cached width is the whole fitted width of 100,000, not the band's width.
  EXPECT_EQ(image.GetCachedWidth(), 100000);
  // Scrolled by 200 pixels: the same bitmap, moved with the picture.
  EXPECT_EQ(image.Draw(&m_dc, {-10200, -5000, 89800, 70000}, kFitStretch, 1), 1);
  EXPECT_EQ(m_journal.rendered.size(), 1u);
  // -525 - 200 = -725, and the bitmap then spans -725..1,350, which still covers the clip.
  EXPECT_EQ(m_journal.drawn.back().x, -725);
  // Scrolled past what the bitmap holds: a new one.
  EXPECT_EQ(image.Draw(&m_dc, {-11000, -5000, 89000, 70000}, kFitStretch, 1), 1);
  // Moved by 1,000, the bitmap would span -1,525..550 and leave the right of the clip bare.
  EXPECT_EQ(m_journal.rendered.size(), 2u);

  // Out of the clip altogether: nothing to render, and nothing failed.
  m_journal = Journal();
  // The rectangle starts at 2,000, right of the clip, so no band is visible, yet Draw still
  // returns 1.
  EXPECT_EQ(image.Draw(&m_dc, {2000, 0, 102000, 75000}, kFitStretch, 0), 1);
  EXPECT_TRUE(m_journal.rendered.empty());

  // One picture pixel larger than the clip: drawn into what the clip shows, not at its size.
  CImage tiny;
  LoadPicture(tiny, "2x2");
  m_journal = Journal();
  // Each picture pixel is 1,000,000,000 device pixels wide, so the clip lies inside pixel (0,0),
  // and the bitmap gets the clip's 1,024 x 768 rather than that size.
  EXPECT_EQ(tiny.Draw(&m_dc, {0, 0, 2000000000, 2000000000}, kFitStretch, 0), 1);
  ASSERT_EQ(m_journal.rendered.size(), 1u);
  EXPECT_EQ(m_journal.rendered[0].band, (DcRect{0, 0, 1, 1}));
  EXPECT_EQ(m_journal.rendered[0].width, 1024);
  EXPECT_EQ(m_journal.rendered[0].height, 768);
}

// Fitted within the budget but at many screens' worth (a large scan zoomed in), a picture is
// not scaled whole at each zoom step: only the part the clip shows, with half a view around,
// as beyond the budget. A picture of a screen's size is still kept whole.
TEST_F(PictureTest, APictureFittedAtManyScreensIsRenderedOnlyAroundThePartShown) {
  CImage image;
  LoadPicture(image, "4000x3000");
  // At scale 1 the picture is within the budget but larger than the clip plus half a view, so only
  // device 0..1,536 by 0..1,152 is rendered; the half view to the left and top lies outside the
  // picture and is dropped.
  EXPECT_EQ(image.Draw(&m_dc, {0, 0, 4000, 3000}, kFitStretch, 1), 1);
  ASSERT_EQ(m_journal.rendered.size(), 1u);
  EXPECT_EQ(m_journal.rendered[0].band, (DcRect{0, 0, 1536, 1152}));
  EXPECT_EQ(m_journal.rendered[0].width, 1536);
  EXPECT_EQ(m_journal.rendered[0].height, 1152);

  m_journal = Journal();
  // At 1,600 x 1,200 the whole picture goes into one cached bitmap.
  EXPECT_EQ(image.Draw(&m_dc, {0, 0, 1600, 1200}, kFitStretch, 1), 1);
  ASSERT_EQ(m_journal.rendered.size(), 1u);
  EXPECT_EQ(m_journal.rendered[0].band, (DcRect{0, 0, 4000, 3000}));
  EXPECT_EQ(m_journal.rendered[0].width, 1600);
  EXPECT_EQ(image.GetCachedWidth(), 1600);
}

TEST_F(PictureTest, FailedCacheFallsBackToDrawingDirectly) {
  CImage image;
  LoadPicture(image, "200x100");
  m_journal.renderFails = true;
  // Both render attempts fail, the cache first and then the direct draw, so Draw reports 0.
  EXPECT_EQ(image.Draw(&m_dc, {0, 0, 100, 100}, kFitWholeCentred, 1), 0);
  EXPECT_EQ(m_journal.rendered.size(), 2u);  // the cache, then the direct attempt
  // No bitmap is kept after a failed build.
  EXPECT_EQ(image.GetCachedWidth(), 0);
  // One log entry, with the code and value shown, is written for the failure.
  ASSERT_EQ(g_logPosition, 1);
  EXPECT_EQ(g_logCodes[0], 21502);
  EXPECT_EQ(g_logValues[0], 5050);

  m_journal = Journal();
  // The fresh Journal clears renderFails, so building for stretch gives a bitmap of the full
  // 100x100.
  EXPECT_EQ(image.BuildCachedBitmap(&m_dc, 100, 100, kFitStretch), 1);
  EXPECT_EQ(image.GetCachedWidth(), 100);
  EXPECT_EQ(image.GetCachedHeight(), 100);
  CImage unopened;
  // A picture never loaded cannot build a cache.
  EXPECT_EQ(unopened.BuildCachedBitmap(&m_dc, 100, 100, kFitStretch), 0);
}

TEST_F(PictureTest, ErrorFrameShowsTheMessageInRedOnWhite) {
  FakeTextLayout layout;
  // The layout is a local, so it is installed only around the one DrawErrorFrame call.
  SetTextLayout(&layout);
  CImage image;
  image.LoadFromFile(m_folder.filePath(QStringLiteral("gone.png")));
  // Distinct colours are set first so the test can check that they are restored after the frame is
  // drawn.
  m_dc.SetTextColour(0x123456);
  m_dc.SetBkColour(0x654321);
  image.DrawErrorFrame(&m_dc, {10, 20, 210, 120});
  SetTextLayout(nullptr);

  const std::vector<zeph::DcCall>& calls = m_dc.calls();
  // The first fill among the recorded calls is the frame's background.
  const auto fill = std::find_if(calls.begin(), calls.end(), [](const zeph::DcCall& c) {
    return c.op == zeph::DcOp::kFillRect;
  });
  ASSERT_NE(fill, calls.end());
  EXPECT_EQ(fill->rect, (DcRect{10, 20, 210, 120}));
  // Only the colour bits under kColourMask are compared.
  EXPECT_EQ(fill->colour & zeph::kColourMask, 0xFFFFFFu);
  ASSERT_EQ(layout.calls.size(), 1u);
  const FakeTextLayout::Call& call = layout.calls[0];
  // The text rectangle is inset from {10, 20, 210, 120} by 10 at the left, 4 at the top, 11 at the
  // right and 5 at the bottom.
  EXPECT_EQ(call.rect, (UiRect{20, 24, 199, 115}));
  EXPECT_EQ(call.text, QStringLiteral("The file cannot be found."));
  EXPECT_EQ(call.alignment, 1);
  EXPECT_EQ(call.breakLongWords, 1);
  EXPECT_EQ(call.wrapAtSpaces, 1);
  // 0x0000FF under the mask, the colour the test name calls red, is the text colour in force
  // during layout, on a white background.
  EXPECT_EQ(call.textColour & zeph::kColourMask, 0x0000FFu);
  EXPECT_EQ(call.bkColour & zeph::kColourMask, 0xFFFFFFu);
  // After drawing, the context's own colours are back as they were.
  EXPECT_EQ(m_dc.GetTextColour(), 0x123456u);
  EXPECT_EQ(m_dc.GetBkColour(), 0x654321u);
}

// ---- Chooser and clipboard ----

class PictureChooserTest : public PictureTest {
 protected:
  // The dialogs and the samples folder are cleared, and the current folder of drive 0 is saved so
  // that TearDown can put it back.
  void SetUp() override {
    PictureTest::SetUp();
    zeph::TestFileDialogs().Clear();
    g_samplesFolder.clear();
    GetCurrentFolderOfDrive(0, m_current);
  }
  void TearDown() override {
    zeph::TestFileDialogs().Clear();
    g_samplesFolder.clear();
    SetCurrentFolder(m_current);
    PictureTest::TearDown();
  }
  // A dialog answer of OK with the chosen path and the folder the dialog ended in.
  static zeph::FileDialogResult Chosen(const QString& path, const QString& folder) {
    zeph::FileDialogResult result;
    result.answer = zeph::kIdOk;
    result.path = path;
    result.lastFolder = folder;
    return result;
  }

  QString m_current;
};

TEST_F(PictureChooserTest, StartsInThePathsFolderTheLastFolderOrTheCurrentOne) {
  zeph::CScriptedFileDialogs& dialogs = zeph::TestFileDialogs();
  struct Case {
    const char* name;
    QString path;
    QString lastFolder;
    QString expectedFolder;
    QString expectedName;
  };
  // A path with a folder starts the dialog in that folder with the trimmed rest as the file name,
  // and backslashes split folder from name as well; a bare name uses the current folder even when
  // a last folder is remembered; with no path the remembered folder is used, and failing that the
  // current one.
  const Case cases[] = {
      {"folder and name", QStringLiteral("/srv/pictures/ view.png "), QString(),
       QStringLiteral("/srv/pictures"), QStringLiteral("view.png")},
      {"stored backslashes", QStringLiteral("/srv\\old\\view.png"), QString(),
       QStringLiteral("/srv\\old"), QStringLiteral("view.png")},
      {"a file in the root", QStringLiteral("/view.png"), QString(), QStringLiteral("/"),
       QStringLiteral("view.png")},
      {"bare name", QStringLiteral("view.png"), QStringLiteral("/srv/last"), m_current,
       QStringLiteral("view.png")},
      {"nothing, remembered folder", QString(), QStringLiteral("/srv/last"),
       QStringLiteral("/srv/last"), QString()},
      {"nothing at all", QString(), QString(), m_current, QString()},
  };
  for (const Case& c : cases) {
    dialogs.Clear();
    g_lastPictureFolder = c.lastFolder;
    QString path = c.path;
    // Nothing is queued, so the dialog is cancelled: 0 is returned and the path is unchanged.
    EXPECT_EQ(ChoosePictureFile(path, QString()), 0) << c.name;
    EXPECT_EQ(path, c.path) << c.name;
    ASSERT_EQ(dialogs.requests().size(), 1u) << c.name;
    const zeph::FileDialogRequest& request = dialogs.requests()[0];
    EXPECT_EQ(request.initialFolder, c.expectedFolder) << c.name;
    EXPECT_EQ(request.fileName, c.expectedName) << c.name;
    EXPECT_TRUE(request.open);
    EXPECT_EQ(request.defaultExtension, QStringLiteral("jpg"));
    EXPECT_EQ(request.flags, zeph::kOfnHideReadOnly | zeph::kOfnFileMustExist);
    EXPECT_FALSE(request.samplesButton) << c.name;
    // The filter holds name and pattern pairs split by "|", starting with all graphics formats and
    // ending with all files and "||".
    EXPECT_TRUE(request.filter.startsWith(QStringLiteral(" All graphics formats |*.bmp;")));
    EXPECT_TRUE(request.filter.endsWith(QStringLiteral("| All files (*.*) |*.*||")));
    // Cancelled: the folder last shown is remembered all the same.
    EXPECT_EQ(g_lastPictureFolder, c.expectedFolder) << c.name;
  }
}

// Every format the chooser names on its own, WebP and the long spellings of JPEG and TIFF
// included, is also among "All graphics formats", where a scan is looked for first.
TEST_F(PictureChooserTest, AllGraphicsFormatsHoldsEveryFormatsOwnPatterns) {
  zeph::CScriptedFileDialogs& dialogs = zeph::TestFileDialogs();
  dialogs.Clear();
  QString path;
  ChoosePictureFile(path, QString());
  ASSERT_EQ(dialogs.requests().size(), 1u);
  const QStringList parts = dialogs.requests()[0].filter.split(u'|');
  QMap<QString, QStringList> patterns;
  // Names and patterns alternate, and the empty name after the closing "||" ends the loop.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty()) break;
    // Names are trimmed because the filter pads them with spaces.
    patterns[parts[i].trimmed()] = parts[i + 1].split(u';');
  }
  const QStringList all = patterns.value(QStringLiteral("All graphics formats"));
  ASSERT_FALSE(all.isEmpty());
  for (auto it = patterns.cbegin(); it != patterns.cend(); ++it) {
    // "All files" is the one entry whose patterns are not expected among the graphics formats.
    if (it.key() == QLatin1String("All files (*.*)")) continue;
    for (const QString& pattern : it.value()) {
      EXPECT_TRUE(all.contains(pattern)) << pattern.toStdString() << " of " << it.key().toStdString();
    }
  }
  EXPECT_EQ(patterns.value(QStringLiteral("WebP files (*.webp)")), QStringList{QStringLiteral("*.webp")});
  EXPECT_TRUE(patterns.value(QStringLiteral("TIFF files (*.tif)")).contains(QStringLiteral("*.tiff")));
}

TEST_F(PictureChooserTest, ChosenFileOrSampleFileIsTrimmedIntoThePath) {
  zeph::CScriptedFileDialogs& dialogs = zeph::TestFileDialogs();
  // The dialog returns a path padded with spaces, which the chooser trims.
  dialogs.QueueResult(Chosen(QStringLiteral(" /srv/pictures/view.png "), "/srv/pictures"));
  QString path;
  EXPECT_EQ(ChoosePictureFile(path, QStringLiteral("Background picture")), 1);
  EXPECT_EQ(path, QStringLiteral("/srv/pictures/view.png"));
  // The folder the dialog ended in is remembered.
  EXPECT_EQ(g_lastPictureFolder, QStringLiteral("/srv/pictures"));
  EXPECT_EQ(dialogs.requests()[0].title, QStringLiteral("Background picture"));

  // The samples button opens a second dialog in the samples folder.
  dialogs.Clear();
  g_samplesFolder = QStringLiteral("/usr/share/zephorin/Samples");
  zeph::FileDialogResult samples;
  // The first dialog answers with the samples button pressed and reports the folder it was
  // showing.
  samples.samplesChosen = true;
  samples.lastFolder = QStringLiteral("/srv/elsewhere");
  dialogs.QueueResult(samples);
  // The answer of the second dialog, opened in the samples folder.
  dialogs.QueueResult(Chosen(QStringLiteral("/usr/share/zephorin/Samples/tree.jpg"), ""));
  EXPECT_EQ(ChoosePictureFile(path, QString()), 1);
  EXPECT_EQ(path, QStringLiteral("/usr/share/zephorin/Samples/tree.jpg"));
  ASSERT_EQ(dialogs.requests().size(), 2u);
  EXPECT_TRUE(dialogs.requests()[0].samplesButton);
  // The second dialog starts in g_samplesFolder and offers no samples button.
  EXPECT_EQ(dialogs.requests()[1].initialFolder, g_samplesFolder);
  EXPECT_FALSE(dialogs.requests()[1].samplesButton);
  // The remembered folder is the one the first dialog reported, not the empty folder of the
  // second.
  EXPECT_EQ(g_lastPictureFolder, QStringLiteral("/srv/elsewhere"));

  // Cancelling the samples dialog leaves the path alone.
  dialogs.Clear();
  // Only the samples answer is queued, so the second dialog is cancelled.
  dialogs.QueueResult(samples);
  EXPECT_EQ(ChoosePictureFile(path, QString()), 0);
  EXPECT_EQ(path, QStringLiteral("/usr/share/zephorin/Samples/tree.jpg"));
}

TEST(PictureClipboard, OnlyAPictureWithAHeightCounts) {
  // A local desktop, installed for this test and removed at its end.
  zeph::CStandInDesktop desktop;
  zeph::SetDesktop(&desktop);
  EXPECT_FALSE(ClipboardHasPicture());
  // A picture 40 wide but 0 high does not count.
  desktop.SetClipboardPicture(true, {40, 0});
  EXPECT_FALSE(ClipboardHasPicture());
  desktop.SetClipboardPicture(true, {40, 30});
  EXPECT_TRUE(ClipboardHasPicture());
  zeph::SetDesktop(nullptr);
}

}  // namespace
