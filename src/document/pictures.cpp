// The pictures of a drawing: the background picture by path or by reference to a pasted
// picture, the table of pictures pasted from the clipboard in this run (kept as complete BMP
// file images, never written to a drawing file), and pasting the clipboard's bitmap.
#include "document/pictures.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <utility>

#include "document/document.h"
#include "platform/desktop.h"
#include "platform/presenter.h"
#include "support/constants.h"
#include "support/datafolders.h"
#include "support/files.h"
#include "support/log.h"
#include "support/numbers.h"
#include "support/strings.h"

namespace {

constexpr int kLogAddPictureRows = 1212;
constexpr int kLogPastePicture = 1230;

// The table starts with room for this many rows, and AddPictureRows doubles the room from there.
constexpr int kPictureTableFirstCapacity = 20;
// AddPictureRows refuses any request that would take the row count past this, so every row index
// fits the int results used across this table.
constexpr int kPictureTableLimit = 32767;  // rows are numbered by 16-bit values
// Bounds the NextNumberedName tries in SetPictureName; once they run out, the last candidate is
// kept even if another row still uses it.
constexpr int kNumberedNameLimit = 10000;
// SetPicture gives this scale, with offset 0,0, to every background picture, whether it is named
// by a path or by a pasted-picture reference.
constexpr double kPastedPictureScale = 500.0;

// ---- Reading the bitmap ----

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::uint32_t kCompressionRgb = 0;
constexpr std::uint32_t kCompressionBitFields = 3;
constexpr std::uint32_t kCompressionAlphaBitFields = 6;
// A BMP file's sizes are 32-bit; the table keeps sizes as int32.
constexpr std::uint64_t kLargestFile = 0x7FFFFFFF;

// BMP fields are little-endian, so the lowest byte comes first whatever the host's byte order.
std::uint32_t ReadU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t ReadU16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
void WriteU32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void WriteU16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

// Bytes of a row of width pixels of bits each, padded to 4 bytes.
std::uint64_t RowBytes(std::uint64_t bits, std::uint64_t width) {
  // Rounds the row's bit count up to a whole 32-bit word, so 10 pixels of 1 bit take 4 bytes and 3
  // pixels of 24 bits take (72+31)/32*4 = 12 bytes.
  return (bits * width + 31) / 32 * 4;
}

// One colour channel through its mask, scaled to 8 bits.
std::uint8_t Channel(std::uint32_t pixel, std::uint32_t mask) {
  // A zero mask gives 0. Otherwise the field is shifted down to bit 0 and widened or narrowed to 8
  // bits: with the 555 red mask 0x7C00 the shift is 10 and the field is 31, so a value of 31
  // becomes 255; with 0x00FF0000 the width is 8 and the value passes unchanged.
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const std::uint32_t field = mask >> shift;
  const std::uint32_t value = (pixel & mask) >> shift;
  const int width = std::bit_width(field);
  if (width >= 8) return static_cast<std::uint8_t>(value >> (width - 8));
  return static_cast<std::uint8_t>(value * 255u / field);
}

// ---- Messages ----

struct PictureText {
  int id;
  const char16_t* text;
};
constexpr PictureText kPictureTexts[] = {
    {kIdsPictureUnusable, u"Sorry - the picture on the clipboard cannot be used."},
    {kIdsPastedPictureNotSaved,
     u"The background picture was pasted from the clipboard\nand is not stored in the drawing "
     u"file.\nThe drawing will be saved without it."},
};

// The id is logged first, so the warning stays traceable even if the message text cannot be found.
void ShowPictureWarning(int id) {
  LogNumber(id);
  zeph::GetPresenter().ShowMessageBox(PictureMessageText(id), QString::fromUtf16(kProductName),
                                      zeph::kMbOk | zeph::kMbIconExclamation);
}

QString FilePart(const QString& path) {
  QString name;
  GetNameFromPath(path, name);
  return name;
}

}  // namespace

// A text from the program's string table wins; the built-in texts are the fallback, and an id
// found in neither gives an empty string.
QString PictureMessageText(int id) {
  QString text = LoadProgramString(id);
  if (!text.isEmpty()) return text;
  for (const PictureText& entry : kPictureTexts) {
    if (entry.id == id) return QString::fromUtf16(entry.text);
  }
  return QString();
}

namespace {

// What a device-independent bitmap's header says, and where its parts lie in the block.
struct DibLayout {
  std::uint32_t headerSize = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint16_t bitCount = 0;
  std::uint32_t compression = 0;
  std::uint32_t imageSize = 0;
  std::uint32_t coloursImportant = 0;
  bool masked = false;
  std::uint32_t masks[3] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu};
  std::uint64_t keptEntries = 0;  // colour-table entries the file keeps
  std::uint64_t tableOffset = 0;
  std::uint64_t pixelOffset = 0;  // of the pixels in the block
  bool topDown = false;
  std::uint64_t rows = 0;
  std::uint64_t sourceRow = 0;  // bytes per row in the block
};

// The header's own checks: its version, size, depth and compression.
DibProblem ReadDibHeader(const std::uint8_t* block, std::size_t size, DibLayout& dib) {
  if (block == nullptr || size < 4) return DibProblem::kTooShort;
  // Only these header lengths are accepted, and the fields read below lie at their fixed offsets
  // in the first 40 bytes, which all of them share.
  dib.headerSize = ReadU32(block);
  // The info header and its later versions; the old core header is not offered by clipboards.
  if (dib.headerSize != 40 && dib.headerSize != 52 && dib.headerSize != 56 &&
      dib.headerSize != 108 && dib.headerSize != 124) {
    return DibProblem::kBadHeader;
  }
  if (size < dib.headerSize) return DibProblem::kTooShort;
  dib.width = static_cast<std::int32_t>(ReadU32(block + 4));
  dib.height = static_cast<std::int32_t>(ReadU32(block + 8));
  dib.bitCount = ReadU16(block + 14);
  dib.compression = ReadU32(block + 16);
  dib.imageSize = ReadU32(block + 20);
  dib.coloursImportant = ReadU32(block + 36);
  // A zero width or height is reported as kNoHeight. A negative width is refused, but a negative
  // height is allowed because it marks rows stored top row first.
  if (dib.height == 0 || dib.width == 0) return DibProblem::kNoHeight;
  if (dib.width < 0) return DibProblem::kBadFormat;
  const std::uint16_t bitCount = dib.bitCount;
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 &&
      bitCount != 32) {
    return DibProblem::kBadFormat;
  }
  dib.masked =
      dib.compression == kCompressionBitFields || dib.compression == kCompressionAlphaBitFields;
  // Plain RGB is taken at every listed depth, while bit fields are taken only at 16 or 32 bits;
  // any other compression is refused.
  if (dib.compression != kCompressionRgb && !(dib.masked && (bitCount == 16 || bitCount == 32))) {
    return DibProblem::kBadFormat;
  }
  return DibProblem::kNone;
}

// Where the masks, the colour table and the pixels lie, and whether the block holds them all.
DibProblem PlaceDibParts(const std::uint8_t* block, std::size_t size, DibLayout& dib) {
  // Colour masks: inside a longer header, else right after the info header.
  std::uint64_t offset = dib.headerSize;
  // With a longer header the three masks lie inside it at byte 40. With the 40-byte header they
  // follow it and take 12 bytes, or 16 with an alpha mask, so the pixels start later.
  if (dib.masked) {
    const std::uint8_t* at = block + kInfoHeaderSize;
    if (dib.headerSize == kInfoHeaderSize) {
      offset += dib.compression == kCompressionAlphaBitFields ? 16 : 12;
      if (offset > size) return DibProblem::kTruncated;
    }
    for (int i = 0; i < 3; ++i) dib.masks[i] = ReadU32(at + 4 * i);
  }
  // The colour table: every entry the header announces is skipped; depths of 8 bits or less
  // keep as many as their pixels can name.
  const std::uint16_t bitCount = dib.bitCount;
  // A zero count of colours used means a full table at 8 bits or less, so an 8-bit picture gets
  // 256 entries, or 1024 bytes. A 24-bit picture that announces 5 colours skips 20 bytes but keeps
  // none.
  std::uint64_t tableEntries = ReadU32(block + 32);  // the colours used
  if (bitCount <= 8 && tableEntries == 0) tableEntries = std::uint64_t{1} << bitCount;
  dib.keptEntries =
      bitCount <= 8 ? std::min<std::uint64_t>(tableEntries, std::uint64_t{1} << bitCount) : 0;
  dib.tableOffset = offset;
  offset += tableEntries * 4;

  dib.topDown = dib.height < 0;
  dib.rows = dib.topDown ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(dib.height))
                         : static_cast<std::uint64_t>(dib.height);
  dib.sourceRow = RowBytes(bitCount, static_cast<std::uint64_t>(dib.width));
  // Checked as a division so that rows times row bytes cannot overflow; sourceRow is never zero
  // because width and depth are at least 1.
  if (offset > size || dib.rows > (size - offset) / dib.sourceRow) return DibProblem::kTruncated;
  dib.pixelOffset = offset;
  const std::uint64_t pixelBytes = dib.sourceRow * dib.rows;
  // A differing image size in the header does not stop the paste; it is only logged.
  if (dib.imageSize != 0 && dib.imageSize != pixelBytes) {
    // The sender's own size is only reported: the rows are counted from width and depth.
    LogAction(kLogPastePicture, 9, kLogHandled);
    LogNumber(static_cast<int>(dib.imageSize));
  }
  return DibProblem::kNone;
}

// The file's two headers and its colour table.
void WriteBmpHeaders(const DibLayout& dib, const std::uint8_t* block, std::uint16_t outBits,
                     std::uint64_t outImage, std::uint64_t pixelOffset, std::uint64_t fileSize,
                     std::uint8_t* out) {
  // Byte 2 holds the file size and byte 10 holds the pixel offset; bytes 6 to 9 stay zero from the
  // cleared buffer.
  out[0] = 'B';
  out[1] = 'M';
  WriteU32(out + 2, static_cast<std::uint32_t>(fileSize));
  WriteU32(out + 10, static_cast<std::uint32_t>(pixelOffset));
  std::uint8_t* info = out + kFileHeaderSize;
  // The first 40 header bytes are copied to keep the width and the resolution fields; every field
  // that conversion changes is then overwritten.
  std::memcpy(info, block, kInfoHeaderSize);
  WriteU32(info, kInfoHeaderSize);
  // The height is written as the positive row count, because CopyDibRows always stores the bottom
  // row first.
  WriteU32(info + 8, static_cast<std::uint32_t>(dib.rows));
  WriteU16(info + 12, 1);
  WriteU16(info + 14, outBits);
  WriteU32(info + 16, kCompressionRgb);
  WriteU32(info + 20, static_cast<std::uint32_t>(outImage));
  // Deeper pictures keep no table, and the important-colour count is capped at the kept entries so
  // it cannot point past the table.
  const std::uint64_t kept = dib.bitCount <= 8 ? dib.keptEntries : 0;
  WriteU32(info + 32, static_cast<std::uint32_t>(kept));
  WriteU32(info + 36,
           static_cast<std::uint32_t>(std::min<std::uint64_t>(dib.coloursImportant, kept)));
  if (dib.keptEntries > 0) {
    std::memcpy(info + kInfoHeaderSize, block + dib.tableOffset,
                static_cast<std::size_t>(dib.keptEntries * 4));
  }
}

// The pixels, bottom row first, 32-bit and masked 16-bit ones turned into 24-bit ones.
void CopyDibRows(const DibLayout& dib, const std::uint8_t* block, bool convert,
                 std::uint64_t outRow, std::uint8_t* to0) {
  const std::uint8_t* pixels = block + dib.pixelOffset;
  for (std::uint64_t row = 0; row < dib.rows; ++row) {
    // Files keep the bottom row first.
    const std::uint64_t sourceIndex = dib.topDown ? dib.rows - 1 - row : row;
    const std::uint8_t* from = pixels + sourceIndex * dib.sourceRow;
    std::uint8_t* to = to0 + row * outRow;
    // Unconverted rows already have the output padding, since outRow equals sourceRow when the
    // depth is unchanged.
    if (!convert) {
      std::memcpy(to, from, static_cast<std::size_t>(outRow));
      continue;
    }
    for (std::int32_t x = 0; x < dib.width; ++x) {
      // Unmasked 32-bit pixels are already blue, green, red in memory; masked ones go through
      // Channel, which places the mask-0 channel (red by default) last, as 24-bit files expect.
      if (dib.bitCount == 32 && !dib.masked) {
        // Blue, green, red; the fourth byte is dropped.
        std::memcpy(to, from + 4 * static_cast<std::size_t>(x), 3);
      } else {
        const std::uint32_t pixel = dib.bitCount == 32
                                        ? ReadU32(from + 4 * static_cast<std::size_t>(x))
                                        : ReadU16(from + 2 * static_cast<std::size_t>(x));
        to[0] = Channel(pixel, dib.masks[2]);
        to[1] = Channel(pixel, dib.masks[1]);
        to[2] = Channel(pixel, dib.masks[0]);
      }
      to += 3;
    }
  }
}

}  // namespace

// Checks the header, places its parts, then builds a bottom-up BMP file image whose 32-bit and
// masked 16-bit pixels become 24-bit. On any problem the vector is left empty.
DibProblem MakeBmpFileFromDib(const std::uint8_t* block, std::size_t size,
                              std::vector<std::uint8_t>& file) {
  file.clear();
  DibLayout dib;
  if (const DibProblem problem = ReadDibHeader(block, size, dib); problem != DibProblem::kNone) {
    return problem;
  }
  if (const DibProblem problem = PlaceDibParts(block, size, dib); problem != DibProblem::kNone) {
    return problem;
  }
  // 16-bit pixels without masks and all depths of 8 bits or less are copied as they stand.
  const bool convert = dib.bitCount == 32 || (dib.bitCount == 16 && dib.masked);
  const std::uint16_t outBits = convert ? 24 : dib.bitCount;
  const std::uint64_t outRow = RowBytes(outBits, static_cast<std::uint64_t>(dib.width));
  const std::uint64_t outImage = outRow * dib.rows;
  // Two headers of 14 and 40 bytes, then the kept table: an 8-bit picture with 256 colours has its
  // pixels at 1078.
  const std::uint64_t pixelOffset = kFileHeaderSize + kInfoHeaderSize + dib.keptEntries * 4;
  const std::uint64_t fileSize = pixelOffset + outImage;
  // The file's size fields are 32-bit, and the table keeps sizes as int32 (see kLargestFile).
  if (fileSize > kLargestFile) return DibProblem::kTooLarge;
  try {
    file.assign(static_cast<std::size_t>(fileSize), 0);
  } catch (const std::bad_alloc&) {
    file.clear();
    return DibProblem::kNoMemory;
  }
  WriteBmpHeaders(dib, block, outBits, outImage, pixelOffset, fileSize, file.data());
  CopyDibRows(dib, block, convert, outRow, file.data() + pixelOffset);
  return DibProblem::kNone;
}

// ---- The background picture ----

void CZephDoc::SetPicture(const QString& path) {
  // The picture is part of what the drawing file keeps.
  if (path != m_picturePath || m_pictureX != 0 || m_pictureY != 0 ||
      m_pictureScale != kPastedPictureScale) {
    // The change mark is set only when the path or placement really differs, so reapplying the
    // same path leaves the drawing unchanged.
    MarkChanged();
  }
  m_picturePath = path;
  m_pictureX = 0;
  m_pictureY = 0;
  m_pictureScale = kPastedPictureScale;
}

// A leading '>' marks a reference made by GetPictureReference rather than a file path.
bool CZephDoc::HasPastedBackgroundPicture() const { return m_picturePath.startsWith(u'>'); }

// Returns how many references were cleared, 0 or 1, so callers can count them.
int CZephDoc::ClearPictureReference() {
  if (!HasPastedBackgroundPicture()) return 0;
  m_picturePath.clear();
  return 1;
}

int CZephDoc::WarnPastedPictureNotSaved() const {
  if (!HasPastedBackgroundPicture()) return 0;
  ShowPictureWarning(kIdsPastedPictureNotSaved);
  return 1;
}

// ---- The picture table ----

int CZephDoc::PastePicture(const QString& name) {
  // Returns -2 when the clipboard has no usable bitmap, -1 when the table is full or memory runs
  // out, or else the row holding the picture.
  LogScope trace(kLogPastePicture);
  std::vector<std::uint8_t> block;
  bool offered = false;
  try {
    offered = zeph::GetDesktop().GetClipboardBitmap(block);
  } catch (const std::bad_alloc&) {
    return trace.Return(-2, kLogMemory, 1);
  }
  if (!offered) return trace.Return(-2, kLogFailed, 1);
  std::vector<std::uint8_t> image;
  const DibProblem problem = MakeBmpFileFromDib(block.data(), block.size(), image);
  if (problem == DibProblem::kNoMemory) return trace.Return(-2, kLogMemory, 4);
  if (problem != DibProblem::kNone) {
    LogNumber(static_cast<int>(problem));
    ShowPictureWarning(kIdsPictureUnusable);
    return trace.Return(-2, kLogFailed, 2);
  }
  // Matching the converted file image means pasting the same bitmap again reuses its row; that row
  // keeps its old name, and the given name is ignored.
  const int existing = FindPictureByData(image.data(), image.size());
  if (existing >= 0) return trace.Return(existing);
  const int row = AddPictureRows(1);
  if (row < 0) return trace.Return(-1, kLogMemory, 5);
  // The bytes are stored before the name, because SetPictureName's clash check skips other rows
  // that hold no bytes.
  SetPictureData(row, std::move(image));
  SetPictureName(row, name);
  return trace.Return(row);
}

// Adds n empty rows, with id -1 and no bytes, and returns the index of the first one; a request of
// zero or less adds one row.
int CZephDoc::AddPictureRows(int n) {
  LogScope trace(kLogAddPictureRows);
  if (n <= 0) {
    n = 1;
    trace.Step(1, kLogHandled);
  }
  const std::size_t count = m_pictures.size();
  if (count + static_cast<std::size_t>(n) > static_cast<std::size_t>(kPictureTableLimit)) {
    return trace.Return(-1, kLogMemory, 2);
  }
  const std::size_t needed = count + static_cast<std::size_t>(n);
  try {
    if (m_pictures.capacity() < needed) {
      const std::size_t capacity = m_pictures.capacity();
      // Capacity goes 0 to 20, then doubles; when doubling is too little, as with 20 rows and 50
      // more, it becomes 20+50+10 = 80.
      std::size_t grown = capacity == 0 ? kPictureTableFirstCapacity : capacity * 2;
      if (grown < needed) grown = capacity + static_cast<std::size_t>(n) + 10;
      m_pictures.reserve(grown);
    }
    PictureEntry empty;
    empty.id = -1;
    m_pictures.resize(needed, empty);
  } catch (const std::bad_alloc&) {
    // A failed reservation or resize shrinks the table back to its old count, so it never keeps
    // half-added rows.
    m_pictures.resize(count);
    return trace.Return(-1, kLogMemory, 3);
  }
  return trace.Return(static_cast<int>(count));
}

void CZephDoc::SetPictureData(int row, std::vector<std::uint8_t>&& bytes) {
  if (row < 0 || row >= GetPictureCount()) return;
  m_pictures[static_cast<std::size_t>(row)].bytes = std::move(bytes);
}

void CZephDoc::SetPictureName(int row, const QString& name) {
  if (row < 0 || row >= GetPictureCount()) return;
  // An empty name becomes Clipboard1, and SetExtension is then called on the candidate with bmp.
  QString candidate = name.isEmpty() ? QStringLiteral("Clipboard1") : name;
  SetExtension(candidate, QStringLiteral("bmp"), 0);
  // Names clash on their file part alone, ignoring case, and only with other rows that still hold
  // bytes, so freed rows give up their names.
  const auto taken = [this, row](const QString& wanted) {
    const QString file = FilePart(wanted);
    for (int other = 0; other < GetPictureCount(); ++other) {
      const PictureEntry& entry = m_pictures[static_cast<std::size_t>(other)];
      if (other == row || entry.bytes.empty()) continue;
      if (FilePart(entry.name).compare(file, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
  };
  for (int step = 0; step < kNumberedNameLimit && taken(candidate); ++step) {
    candidate = NextNumberedName(candidate);
  }
  m_pictures[static_cast<std::size_t>(row)].name = candidate;
}

void CZephDoc::FreePictureData(int row) {
  if (row < 0 || row >= GetPictureCount()) return;
  // Swapping with an empty vector gives back the memory; the row, its name and its id stay, but
  // GetPictureData then returns null.
  std::vector<std::uint8_t>().swap(m_pictures[static_cast<std::size_t>(row)].bytes);
}

int CZephDoc::FindPictureByData(const std::uint8_t* bytes, std::size_t size) const {
  // Empty data never matches, so rows freed by FreePictureData are never found by data.
  if (bytes == nullptr || size == 0) return -1;
  for (int row = 0; row < GetPictureCount(); ++row) {
    const std::vector<std::uint8_t>& held = m_pictures[static_cast<std::size_t>(row)].bytes;
    if (held.size() == size && std::memcmp(held.data(), bytes, size) == 0) return row;
  }
  return -1;
}

const std::uint8_t* CZephDoc::GetPictureData(int row) const {
  if (row < 0 || row >= GetPictureCount()) return nullptr;
  const std::vector<std::uint8_t>& bytes = m_pictures[static_cast<std::size_t>(row)].bytes;
  // A row that holds no bytes gives null rather than a pointer to nothing.
  return bytes.empty() ? nullptr : bytes.data();
}

int CZephDoc::GetPictureSize(int row) const {
  if (row < 0 || row >= GetPictureCount()) return 0;
  return static_cast<int>(m_pictures[static_cast<std::size_t>(row)].bytes.size());
}

QString CZephDoc::GetPictureName(int row) const {
  if (row < 0 || row >= GetPictureCount()) return QString();
  return m_pictures[static_cast<std::size_t>(row)].name;
}

void CZephDoc::EnsurePictureId(int row) {
  if (row < 0 || row >= GetPictureCount()) return;
  PictureEntry& entry = m_pictures[static_cast<std::size_t>(row)];
  if (entry.id >= 0) return;
  std::int32_t largest = -1;
  // Ids are handed out lazily, one above the largest in use: with ids -1, 0 and 3 the row gets 4,
  // so no two rows share an id.
  for (const PictureEntry& other : m_pictures) largest = std::max(largest, other.id);
  entry.id = largest + 1;
}

QString CZephDoc::GetPictureReference(int row) {
  if (row < 0 || row >= GetPictureCount()) return QString();
  EnsurePictureId(row);
  // The reference is '>' and the id, such as ">4", the form that HasPastedBackgroundPicture and
  // FindPictureByReference recognise.
  return QStringLiteral(">") + QString::number(m_pictures[static_cast<std::size_t>(row)].id);
}

int CZephDoc::FindPictureByReference(const QString& text) const {
  if (!text.startsWith(u'>')) return -1;
  int id = 0;
  // Text that TextToInt rejects, and negative ids, find nothing, so rows whose id is still -1
  // cannot be named this way.
  if (TextToInt(QStringView(text).mid(1), id) == 0 || id < 0) return -1;
  for (int row = 0; row < GetPictureCount(); ++row) {
    if (m_pictures[static_cast<std::size_t>(row)].id == id) return row;
  }
  return -1;
}
