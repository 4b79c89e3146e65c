// Pictures of a drawing: the background picture, the table of pasted pictures, pasting the
// clipboard's bitmap and turning it into a BMP file image without trusting its header.
#include "document/pictures.h"

#include <gtest/gtest.h>

#include <QString>
#include <climits>
#include <cstdint>
#include <vector>

#include "common/testdoubles.h"
#include "doc_fixture.h"
#include "document/document.h"
#include "platform/desktop.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends v in little-endian order, low byte first, as BMP stores it; for example 70 becomes 70,
// 0, 0, 0.
void PutU32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutU16(Bytes& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Reads a little-endian 32-bit value back; with the 14-byte file header in front, U32At(file, 14 +
// 8) is the info header's height and U32At(file, 14 + 20) its image size.
std::uint32_t U32At(const Bytes& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) |
         (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// Holds the info-header fields that the cases vary; the defaults describe an uncompressed 24-bit
// picture with a 40-byte header.
struct Header {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint16_t bits = 24;
  std::uint32_t compression = 0;
  std::uint32_t imageSize = 0;
  std::uint32_t coloursUsed = 0;
  std::uint32_t headerSize = 40;
};

// Writes the 40-byte info header in order: size, width, height, one plane, bits, compression,
// image size, 2835 pixels per metre each way, colours used and important colours. So width is at
// offset 4, height at 8, bits at 14, compression at 16, image size at 20 and colours used at 32. A
// headerSize above 40 is filled out with zero bytes; a headerSize of 12 changes only the size
// field, and 40 bytes are still written.
Bytes InfoHeader(const Header& h) {
  Bytes b;
  PutU32(b, h.headerSize);
  PutU32(b, static_cast<std::uint32_t>(h.width));
  PutU32(b, static_cast<std::uint32_t>(h.height));
  PutU16(b, 1);
  PutU16(b, h.bits);
  PutU32(b, h.compression);
  PutU32(b, h.imageSize);
  PutU32(b, 2835);
  PutU32(b, 2835);
  PutU32(b, h.coloursUsed);
  PutU32(b, 0);
  while (b.size() < h.headerSize) b.push_back(0);
  return b;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Builds the 14-byte file header: the "BM" mark, the size of the whole file, a reserved zero, and
// the offset of the pixel rows from the start of the file.
Bytes FileHeader(std::uint32_t fileSize, std::uint32_t offset) {
  Bytes b{'B', 'M'};
  PutU32(b, fileSize);
  PutU32(b, 0);
  PutU32(b, offset);
  return b;
}

// A 24-bit bitmap 2 x 2: rows of 6 pixel bytes and 2 padding bytes, bottom row first.
Bytes Dib24() {
  Header h;
  h.width = 2;
  h.height = 2;
  h.imageSize = 16;
  return Join({InfoHeader(h), {1, 2, 3, 4, 5, 6, 0, 0}, {7, 8, 9, 10, 11, 12, 0, 0}});
}

// A 32-bit bitmap 3 x 2.
Bytes Dib32() {
  Header h;
  h.width = 3;
  h.height = 2;
  h.bits = 32;
  h.imageSize = 24;
  return Join({InfoHeader(h),
               {1, 2, 3, 0xFF, 4, 5, 6, 0xFF, 7, 8, 9, 0xFF},
               {10, 11, 12, 0x80, 13, 14, 15, 0x80, 16, 17, 18, 0x80}});
}

// Converts a copy of the DIB, checks the answer against the expected result, and returns whatever
// file was produced.
Bytes Convert(const Bytes& dib, DibProblem expected = DibProblem::kNone) {
  Bytes file;
  EXPECT_EQ(MakeBmpFileFromDib(dib.data(), dib.size(), file), expected);
  return file;
}

TEST(DibConversion, Small24BitImageIsCopiedByteForByte) {
  Header h;
  h.width = 2;
  h.height = 2;
  h.imageSize = 16;
  // 70 = 14 file-header bytes + 40 info-header bytes + 16 pixel bytes, and the rows start at 54 =
  // 14 + 40; a 24-bit picture whose rows are already padded comes out unchanged behind the file
  // header.
  const Bytes expected = Join(
      {FileHeader(70, 54), InfoHeader(h), {1, 2, 3, 4, 5, 6, 0, 0}, {7, 8, 9, 10, 11, 12, 0, 0}});
  EXPECT_EQ(Convert(Dib24()), expected);
}

TEST(DibConversion, Small32BitImageBecomes24BitWithPaddedRows) {
  Header h;
  h.width = 3;
  h.height = 2;
  h.bits = 24;
  h.imageSize = 24;
  // Each 32-bit pixel loses its fourth byte: 3 pixels make 9 bytes a row, padded to 12, so 2 rows
  // take 24 bytes and the file takes 14 + 40 + 24 = 78.
  const Bytes expected = Join({FileHeader(78, 54),
                               InfoHeader(h),
                               {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0},
                               {10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0}});
  EXPECT_EQ(Convert(Dib32()), expected);
}

TEST(DibConversion, TopDownRowsAreTurnedRound) {
  Bytes dib = Dib24();
  // Bytes 8 to 11 hold the height; 0xFFFFFFFE read as signed is -2, which marks rows stored top
  // row first.
  dib[8] = 0xFE;  // height -2
  dib[9] = dib[10] = dib[11] = 0xFF;
  const Bytes file = Convert(dib);
  ASSERT_EQ(file.size(), 70u);
  // The height written out is positive, and the file's first row (the bottom one) is the row that
  // came second in the top-down block.
  EXPECT_EQ(U32At(file, 14 + 8), 2u);
  const Bytes bottom(file.begin() + 54, file.begin() + 62);
  EXPECT_EQ(bottom, (Bytes{7, 8, 9, 10, 11, 12, 0, 0}));
}

TEST(DibConversion, ColourTablesAndMasksAreRead) {
  // 8 bits with a table of two entries: the table is kept.
  Header h8;
  h8.width = 3;
  h8.height = 1;
  h8.bits = 8;
  h8.coloursUsed = 2;
  const Bytes table{0, 0, 0, 0, 255, 255, 255, 0};
  const Bytes file8 = Convert(Join({InfoHeader(h8), table, {0, 1, 1, 0}}));
  // The 3 pixel bytes of the 8-bit row are padded to 4; the two 4-byte table entries sit between
  // header and pixels, so rows start at 14 + 40 + 8 = 62 and colours used stays 2.
  ASSERT_EQ(file8.size(), 14u + 40 + 8 + 4);
  EXPECT_EQ(U32At(file8, 10), 62u);
  EXPECT_EQ(U32At(file8, 14 + 32), 2u);
  EXPECT_EQ(Bytes(file8.begin() + 54, file8.begin() + 62), table);
  EXPECT_EQ(Bytes(file8.begin() + 62, file8.end()), (Bytes{0, 1, 1, 0}));

  // 16 bits in 5-6-5 with its masks after the header: full red and full blue become 24 bits.
  Header h16;
  h16.width = 2;
  h16.height = 1;
  h16.bits = 16;
  h16.compression = 3;
  Bytes masks;
  PutU32(masks, 0xF800);
  PutU32(masks, 0x07E0);
  PutU32(masks, 0x001F);
  Bytes pixels;
  PutU16(pixels, 0xF800);
  PutU16(pixels, 0x001F);
  const Bytes file16 = Convert(Join({InfoHeader(h16), masks, pixels}));
  // Compression 3 puts three 32-bit masks after the header; they are not written out, because the
  // result is plain 24-bit: bits 24 at offset 14, compression 0 at 16, and 2 pixels of 3 bytes
  // padded to 8.
  ASSERT_EQ(file16.size(), 14u + 40 + 8);
  EXPECT_EQ(file16[14 + 14], 24);
  EXPECT_EQ(U32At(file16, 14 + 16), 0u);
  // Pixel bytes are written blue, green, red: 0xF800 fills the red mask and gives 0, 0, 255, while
  // 0x001F fills the blue mask and gives 255, 0, 0, each channel widened to 255.
  EXPECT_EQ(Bytes(file16.begin() + 54, file16.end()), (Bytes{0, 0, 255, 255, 0, 0, 0, 0}));

  // 32 bits with masks in another order.
  Header h32;
  h32.width = 1;
  h32.height = 1;
  h32.bits = 32;
  h32.compression = 3;
  Bytes masks32;
  PutU32(masks32, 0x000000FF);  // red in the low byte
  PutU32(masks32, 0x0000FF00);
  PutU32(masks32, 0x00FF0000);
  const Bytes file32 = Convert(Join({InfoHeader(h32), masks32, {0x11, 0x22, 0x33, 0x44}}));
  // The pixel reads as 0x44332211, so red is 0x11, green 0x22 and blue 0x33; written blue first
  // that gives 0x33, 0x22, 0x11, plus one padding byte.
  EXPECT_EQ(Bytes(file32.begin() + 54, file32.end()), (Bytes{0x33, 0x22, 0x11, 0}));
}

TEST(DibConversion, HeadersAreNeverTrusted) {
  struct Case {
    const char* name;
    Bytes dib;
    DibProblem expected;
  };
  const auto with = [](Header h, const Bytes& pixels) { return Join({InfoHeader(h), pixels}); };
  Header base;
  base.width = 2;
  base.height = 2;
  base.imageSize = 16;
  const Bytes rows(16, 7);
  Header zeroHeight = base;
  zeroHeight.height = 0;
  Header zeroImageSize = base;
  zeroImageSize.imageSize = 0;
  Header negative = base;
  negative.height = -2;
  Header wrongSize = base;
  wrongSize.imageSize = 4000;
  Header zeroWidth = base;
  zeroWidth.width = 0;
  Header negativeWidth = base;
  negativeWidth.width = -2;
  Header oddBits = base;
  oddBits.bits = 7;
  Header runLength = base;
  runLength.bits = 8;
  runLength.compression = 1;
  Header core = base;
  core.headerSize = 12;
  Header wide = base;
  wide.width = INT_MAX;
  wide.height = 1;
  Header tall = base;
  tall.height = INT_MIN;
  Header hugeTable = base;
  hugeTable.coloursUsed = 0xFFFFFFFFu;
  Header noMasks = base;
  noMasks.bits = 32;
  noMasks.compression = 3;
  Header v5 = base;
  v5.headerSize = 124;
  const Bytes full = with(base, rows);
  // Each case starts from a 2 x 2, 24-bit picture with 16 pixel bytes and changes one thing. A
  // zero or wrong image size and a negative height still convert; an INT_MAX width, an INT_MIN
  // height and a colour count of 0xFFFFFFFF answer truncated; a 124-byte header is read like a
  // 40-byte one.
  const Case cases[] = {
      {"zero height", with(zeroHeight, rows), DibProblem::kNoHeight},
      {"zero image size", with(zeroImageSize, rows), DibProblem::kNone},
      {"negative height", with(negative, rows), DibProblem::kNone},
      {"image size beyond the block", with(wrongSize, rows), DibProblem::kNone},
      {"truncated block", Bytes(full.begin(), full.end() - 1), DibProblem::kTruncated},
      {"header only", InfoHeader(base), DibProblem::kTruncated},
      {"shorter than its header", Bytes(full.begin(), full.begin() + 20), DibProblem::kTooShort},
      {"three bytes", Bytes{40, 0, 0}, DibProblem::kTooShort},
      {"empty", Bytes{}, DibProblem::kTooShort},
      {"zero width", with(zeroWidth, rows), DibProblem::kNoHeight},
      {"negative width", with(negativeWidth, rows), DibProblem::kBadFormat},
      {"seven bits", with(oddBits, rows), DibProblem::kBadFormat},
      {"run-length", with(runLength, rows), DibProblem::kBadFormat},
      {"core header", with(core, rows), DibProblem::kBadHeader},
      {"widest row", with(wide, rows), DibProblem::kTruncated},
      {"tallest top-down", with(tall, rows), DibProblem::kTruncated},
      {"huge colour table", with(hugeTable, rows), DibProblem::kTruncated},
      {"masks missing", InfoHeader(noMasks), DibProblem::kTruncated},
      {"longer header", with(v5, rows), DibProblem::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The output starts non-empty, so the check can see it emptied on every failure and replaced,
    // not appended to, on success.
    Bytes file{1, 2, 3};
    EXPECT_EQ(MakeBmpFileFromDib(c.dib.data(), c.dib.size(), file), c.expected);
    if (c.expected != DibProblem::kNone) {
      EXPECT_TRUE(file.empty());
      continue;
    }
    // The sizes in the file are the computed ones.
    ASSERT_EQ(file.size(), 70u);
    EXPECT_EQ(U32At(file, 2), 70u);
    EXPECT_EQ(U32At(file, 14), 40u);
    EXPECT_EQ(U32At(file, 14 + 8), 2u);
    EXPECT_EQ(U32At(file, 14 + 20), 16u);
  }
}

// ---- The picture table and pasting ----

class PicturesTest : public DocumentTest {
 protected:
  // The clipboard bitmap lives in the test desktop, so it is reset after each test; otherwise one
  // test's bitmap would be pasted in the next.
  void TearDown() override {
    zeph::TestDesktop().Reset();
    DocumentTest::TearDown();
  }
  static void OnClipboard(Bytes dib) { zeph::TestDesktop().SetClipboardBitmap(std::move(dib)); }

  CZephDoc doc;
};

// A paste whose converted bytes equal an existing row answers that row: the second name is not
// used, no row is added and no message is shown. The row holds the 70-byte BMP file, not the
// clipboard DIB.
TEST_F(PicturesTest, PastingTheSameBitmapTwiceKeepsOneRow) {
  OnClipboard(Dib24());
  const int row = doc.PastePicture(QString());
  ASSERT_EQ(row, 0);
  EXPECT_EQ(doc.PastePicture(QStringLiteral("Other")), 0);
  EXPECT_EQ(doc.GetPictureCount(), 1);
  EXPECT_EQ(doc.GetPictureSize(0), 70);
  EXPECT_EQ(Bytes(doc.GetPictureData(0), doc.GetPictureData(0) + 70), Convert(Dib24()));
  EXPECT_EQ(doc.GetPictureName(0), QStringLiteral("Clipboard1.bmp"));
  EXPECT_TRUE(presenter.shown().empty());
}

TEST_F(PicturesTest, PastedPicturesAreNamedInSequence) {
  OnClipboard(Dib24());
  ASSERT_EQ(doc.PastePicture(QString()), 0);
  OnClipboard(Dib32());
  ASSERT_EQ(doc.PastePicture(QString()), 1);
  // A second, different picture pasted without a name takes the first paste's name with the next
  // free suffix.
  EXPECT_EQ(doc.GetPictureName(1), QStringLiteral("Clipboard1(2).bmp"));
  Bytes third = Dib24();
  // Changing the last padding byte keeps the picture valid but makes its bytes differ, so it is
  // not matched with an existing row.
  third.back() = 9;
  OnClipboard(third);
  ASSERT_EQ(doc.PastePicture(QStringLiteral("CLIPBOARD1.png")), 2);
  // The given name keeps its letters but takes the .bmp extension; names are compared without
  // regard to case, so CLIPBOARD1.bmp and CLIPBOARD1(2).bmp are both taken and the suffix becomes
  // (3).
  EXPECT_EQ(doc.GetPictureName(2), QStringLiteral("CLIPBOARD1(3).bmp"));
  // Once the first row's bytes are freed its name is free again.
  doc.FreePictureData(0);
  // A freed row keeps its place in the table, with size 0 and no data.
  EXPECT_EQ(doc.GetPictureSize(0), 0);
  EXPECT_EQ(doc.GetPictureData(0), nullptr);
  Bytes fourth = Dib24();
  fourth.back() = 10;
  OnClipboard(fourth);
  ASSERT_EQ(doc.PastePicture(QString()), 3);
  EXPECT_EQ(doc.GetPictureName(3), QStringLiteral("Clipboard1.bmp"));
  // A freed row never matches a paste of its old bytes.
  OnClipboard(Dib24());
  // Row 0 held these bytes before it was freed, yet this paste makes a new row 4.
  EXPECT_EQ(doc.PastePicture(QString()), 4);
}

TEST_F(PicturesTest, NothingUsableOnTheClipboard) {
  // With nothing on the clipboard the paste answers -2 and shows no message; a bitmap that fails
  // conversion also answers -2 but shows the unusable-picture message and adds no row.
  EXPECT_EQ(doc.PastePicture(QString()), -2);
  EXPECT_TRUE(presenter.shown().empty());
  Bytes bad = Dib24();
  bad[8] = 0;  // height 0
  OnClipboard(bad);
  EXPECT_EQ(doc.PastePicture(QString()), -2);
  ASSERT_EQ(presenter.shown().size(), 1u);
  EXPECT_EQ(presenter.shown()[0].text, PictureMessageText(kIdsPictureUnusable));
  EXPECT_FALSE(presenter.shown()[0].text.isEmpty());
  EXPECT_EQ(doc.GetPictureCount(), 0);
}

TEST_F(PicturesTest, ReferencesNameRowsByTheirIds) {
  // AddPictureRows answers the index of the first row it added and always adds at least one, so 0
  // and then 2 make three rows.
  ASSERT_EQ(doc.AddPictureRows(0), 0);  // counts as one row
  ASSERT_EQ(doc.AddPictureRows(2), 1);
  EXPECT_EQ(doc.GetPictureCount(), 3);
  // Ids are handed out when a row's reference is first asked for, not by row index: row 2 asked
  // first gets 0, row 0 then gets 1, and asking again gives the same id.
  EXPECT_EQ(doc.GetPictureReference(2), QStringLiteral(">0"));
  EXPECT_EQ(doc.GetPictureReference(0), QStringLiteral(">1"));
  EXPECT_EQ(doc.GetPictureReference(2), QStringLiteral(">0"));
  EXPECT_EQ(doc.FindPictureByReference(QStringLiteral(">1")), 0);
  EXPECT_EQ(doc.FindPictureByReference(QStringLiteral(">0")), 2);
  // Only ">" followed by an id in use finds a row; anything else, the empty text included, answers
  // -1.
  for (const char* text : {"abc", ">", ">-1", ">7", "0", ">1x", ""}) {
    EXPECT_EQ(doc.FindPictureByReference(QString::fromLatin1(text)), -1) << text;
  }
  // Bad rows.
  EXPECT_EQ(doc.GetPictureReference(3), QString());
  EXPECT_EQ(doc.GetPictureReference(-1), QString());
  EXPECT_EQ(doc.GetPictureName(9), QString());
  EXPECT_EQ(doc.GetPictureSize(-1), 0);
  doc.SetPictureData(5, Bytes{1});
  doc.SetPictureName(-2, QStringLiteral("x"));
  EXPECT_EQ(doc.FindPictureByData(nullptr, 0), -1);
}

TEST_F(PicturesTest, TheTableOutlivesClearingAndResetting) {
  OnClipboard(Dib24());
  ASSERT_EQ(doc.PastePicture(QString()), 0);
  // Clearing and resetting the drawing both leave the pasted pictures in the table.
  doc.ClearDrawing();
  doc.ResetDrawing();
  EXPECT_EQ(doc.GetPictureCount(), 1);
  EXPECT_EQ(doc.GetPictureSize(0), 70);
}

TEST_F(PicturesTest, BackgroundPictureByPathOrReference) {
  // Without a picture the scale is 1.0; setting a picture places it at the origin with scale 500.0
  // and marks the document changed.
  EXPECT_EQ(doc.GetPictureScale(), 1.0);
  doc.SetPicture(QStringLiteral("/plans/site.png"));
  EXPECT_EQ(doc.GetPicturePath(), QStringLiteral("/plans/site.png"));
  EXPECT_EQ(doc.GetPictureX(), 0);
  EXPECT_EQ(doc.GetPictureY(), 0);
  EXPECT_EQ(doc.GetPictureScale(), 500.0);
  EXPECT_EQ(doc.IsChanged(), 1);
  // A file picture is stored in the drawing file: no warning, nothing cleared.
  EXPECT_FALSE(doc.HasPastedBackgroundPicture());
  EXPECT_EQ(doc.WarnPastedPictureNotSaved(), 0);
  EXPECT_EQ(doc.ClearPictureReference(), 0);
  EXPECT_TRUE(presenter.shown().empty());

  OnClipboard(Dib24());
  const int row = doc.PastePicture(QString());
  // Setting the background to a row's reference makes it a pasted background, which the drawing
  // file does not keep; hence the warning answers 1 and shows its message.
  doc.SetPicture(doc.GetPictureReference(row));
  EXPECT_TRUE(doc.HasPastedBackgroundPicture());
  EXPECT_EQ(doc.WarnPastedPictureNotSaved(), 1);
  ASSERT_EQ(presenter.shown().size(), 1u);
  EXPECT_EQ(presenter.shown()[0].text, PictureMessageText(kIdsPastedPictureNotSaved));
  // Read back from a file, a reference would name a picture of this run: it goes.
  EXPECT_EQ(doc.ClearPictureReference(), 1);
  EXPECT_EQ(doc.GetPicturePath(), QString());
}

}  // namespace
