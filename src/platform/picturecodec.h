#pragma once
// The imaging library: raster pictures (every format the platform reads) and vector pictures
// loaded from files or bytes, and rendered at a size into bitmaps that a drawing context can
// show. The Qt codec is installed at start-up; until then a stand-in answers every load with
// kPictureNotStarted, and tests install fakes.
#include <QByteArrayView>
#include <QString>
#include <memory>

#include "platform/drawcontext.h"

namespace zeph {

// Outcome of a load; the numbers are the ones the activity log records.
enum PictureStatus : int {
  kPictureOk = 0,
  kPictureGenericError = 1,  // the data is damaged, or the file cannot be read
  kPictureOutOfMemory = 3,
  kPictureFileNotFound = 10,
  kPictureUnknownFormat = 13,
  kPictureNotStarted = 18,  // no imaging library installed
};

// A picture rendered at one size.
class CPictureBitmap {
 public:
  virtual ~CPictureBitmap() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Copies the bitmap with its top-left corner at (x, y) (logical); the clip applies, the
  // raster op does not. False when the context could not take it.
  virtual bool DrawTo(CDrawContext& dc, int x, int y) const = 0;
};

// A loaded picture.
class CPictureSource {
 public:
  virtual ~CPictureSource() = default;
  // The picture's own size in pixels, as its file gives it, whatever number of pixels it is
  // kept with; a vector picture's own size.
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual bool IsVector() const = 0;
  // The band of the picture (its own pixels, right and bottom outside) scaled to width x
  // height with smooth interpolation; transparent parts show background. Null when the bitmap
  // cannot be made (an empty size, or no memory).
  virtual std::unique_ptr<CPictureBitmap> Render(const DcRect& band, int width, int height,
                                                 ColourRef background) const = 0;
};

// The most memory, in megabytes, that decoding one raster picture may take: a larger picture
// is refused as damaged rather than filling the memory (a small file can claim a huge size).
inline constexpr int kPictureAllocationLimitMb = 128;

// The most pixels a raster picture is kept with (4,096 x 4,096, 64 MB as drawn), so that
// loading and drawing it take a bounded time: a picture beyond it is kept at a half, a quarter
// or an eighth of its width and height, read so by its format's reader where the format allows
// (JPEG), else scaled down at once after reading. Its own size stays what the file says. A
// picture of that many pixels over a whole A4 page still prints at over 400 dots an inch.
inline constexpr qint64 kPicturePixelBudget = qint64(4096) * 4096;
// A picture beyond the budget must come in a file of at least one byte for this many of its
// pixels: the tightest compression of a real picture (deflate, at most 1,032 bytes out of one)
// stays within it, while a few bytes that claim millions of pixels would cost all of them.
inline constexpr qint64 kPicturePixelsPerFileByte = 1024;
// The largest picture file read: the pixels of the allocation limit at 8 bytes each (16-bit
// RGBA, uncompressed), with 16 MB for what a file holds besides its pixels. A larger file, or
// a path that is not a plain file (a FIFO, a device), is refused before anything is read.
inline constexpr qint64 kPictureFileLimitBytes =
    (qint64(kPictureAllocationLimitMb) << 20) * 2 + (qint64(16) << 20);

// A vector picture is drawn anew for every size it is shown at, in a time that grows with its
// content: one beyond these is refused as too large. Its document, inflated, at most 64 MB;
// at most 20,000 elements and 4 MB of path data (a detailed map has a few thousand paths and
// a megabyte or two); the pictures it embeds within the raster budget together. A picture it
// would take from another file is refused as well: it is shown from its own bytes only.
inline constexpr qint64 kVectorPictureLimitBytes = qint64(64) << 20;
inline constexpr qint64 kVectorPictureElementLimit = 20000;
inline constexpr qint64 kVectorPicturePathLimitBytes = qint64(4) << 20;

class IPictureCodec {
 public:
  virtual ~IPictureCodec() = default;
  // A raster picture, or else a vector picture, from the file; null with status set when
  // neither can be read.
  virtual std::unique_ptr<CPictureSource> LoadFile(const QString& path, int& status) = 0;
  // The same from bytes in memory.
  virtual std::unique_ptr<CPictureSource> LoadBytes(QByteArrayView bytes, int& status) = 0;
};

// The codec in use; the stand-in until one is installed.
IPictureCodec& GetPictureCodec();
// Installs a codec (not owned); null restores the stand-in.
void SetPictureCodec(IPictureCodec* codec);

}  // namespace zeph
