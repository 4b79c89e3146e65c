#pragma once
// The imaging library: raster pictures (every format the platform reads) and vector pictures
// loaded from files or bytes, and rendered at a size into bitmaps that a drawing context can
// show. The Qt codec is installed at start-up; until then a stand-in answers every load with
// kPictureNotStarted, and tests install fakes.
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <memory>

#include "platform/drawcontext.h"

namespace zeph {

// Outcome of a load; the numbers are the ones the activity log records.
enum PictureStatus : int {
  kPictureOk = 0,
  kPictureGenericError = 1,  // the data is damaged, or the file cannot be read
  kPictureOutOfMemory = 3,   // the picture is too large to be read within the limits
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
  // Draws the bitmap scaled smoothly into target (logical, right and bottom outside), as a
  // picture drawn below a printer's resolution is printed; the clip applies. False when the
  // context could not take it.
  virtual bool DrawScaled(CDrawContext& dc, const DcRect& target) const = 0;
  // A stand-in, shown while the drawing asked for is made away from the user-interface
  // thread: the last drawing kept, scaled to where it falls, or a plain frame.
  virtual bool IsStandIn() const { return false; }
};

// How a picture is rendered: on the screen, a drawing that is not quick to make is made away
// from the user-interface thread, and a stand-in is given meanwhile; on a printed page it is
// made before Render answers, within the work one drawing may take.
enum class RenderWhen : unsigned char { kMayDrawLater, kNow };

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
  // cannot be made (an empty size, or no memory). A stand-in (IsStandIn) when the drawing is
  // made later; the drawn handler says when it is ready.
  virtual std::unique_ptr<CPictureBitmap> Render(const DcRect& band, int width, int height,
                                                 ColourRef background, RenderWhen when) const = 0;
  // Called on the user-interface thread when a drawing that Render made away from it is
  // ready: Render asked again gives it. Never called once the picture is gone.
  virtual void SetDrawnHandler(std::function<void()> /*drawn*/) {}
};

// The most memory, in megabytes, that decoding one raster picture may take: a larger picture
// is refused as damaged rather than filling the memory (a small file can claim a huge size).
inline constexpr int kPictureAllocationLimitMb = 128;
// The limit the readers themselves are given. They count 4 bytes for every pixel whatever the
// format they make, while the codec counts what the format takes (a scan of black and white a
// bit a pixel): twice the limit lets a black-and-white page of 67 million pixels be read, and
// still stops a reader that makes more than its file declared.
inline constexpr int kPictureReaderLimitMb = 2 * kPictureAllocationLimitMb;

// The most pixels a raster picture is kept with (4,096 x 4,096, 64 MB as drawn), so that
// loading and drawing it take a bounded time: a picture beyond it is kept at a half, a quarter
// or an eighth of its width and height, read so by its format's reader where the format allows
// (a JPEG by its reader, a PNG a row at a time), else reduced a band of rows at a time after
// reading. Its own size stays what the file says. A picture of that many pixels over a whole
// A4 page still prints at over 400 dots an inch.
inline constexpr qint64 kPicturePixelBudget = qint64(4096) * 4096;
// A PNG read a row at a time is kept at a quarter of its sides at the least: 268 million pixels
// (16,384 x 16,384, an A4 page at 1,600 dots an inch), whose rows take about a second to read.
inline constexpr int kPngMostReduction = 4;
// A JPEG is read by its reader at an eighth of its sides at the least.
inline constexpr int kJpegMostReduction = 8;
// A picture beyond the budget in a format whose content the codec does not judge (a bitmap, a
// TGA, an icon) must come in a file of at least one byte for this many of its pixels: the
// tightest compression of a real picture stays within it.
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
// What it draws counts each <use> as drawing again what it refers to: at most 20,000 elements
// and 500,000 segments of outlines drawn.
inline constexpr qint64 kVectorPictureLimitBytes = qint64(64) << 20;
inline constexpr qint64 kVectorPictureElementLimit = 20000;
inline constexpr qint64 kVectorPicturePathLimitBytes = qint64(4) << 20;
inline constexpr qint64 kVectorPictureSegmentLimit = 500000;
// The most work one drawing of a vector picture may take, counted before it is drawn from
// what its renderer asks to paint (outline cells put in order, outline points walked, pixels
// filled, joins stroked; about a nanosecond each: at most half a second). Its work grows with
// the scale it is drawn at: beyond the scale that reaches it, the picture is drawn once whole
// at that scale and larger views are scaled from that drawing. One that cannot be drawn within
// it at an eighth of its own size is refused as too large (tens of thousands of round joins
// on strokes hundreds of units wide).
inline constexpr double kVectorPictureDrawWork = 5e8;
// A drawing within this work (a few milliseconds) is made at once, where it is asked for; a
// larger one on the screen is made away from the user-interface thread.
inline constexpr double kVectorPictureQuickWork = kVectorPictureDrawWork / 20;
// The most device pixels a picture is drawn with on a printed page (4,096 x 4,096, 64 MB as
// drawn; over a whole A4 page over 400 dots an inch): a picture printed larger is drawn at
// that many and scaled by the printer, and a vector picture drawn within the same work.
inline constexpr qint64 kPrintPictureMostPixels = qint64(4096) * 4096;
// The most a picture is drawn with in a print preview (2,048 x 2,048), which shows the page at
// a screen's resolution and scales what it was given at every paint: no finer than a page
// zoomed to fill a large screen.
inline constexpr qint64 kPreviewPictureMostPixels = qint64(2048) * 2048;

class IPictureCodec {
 public:
  virtual ~IPictureCodec() = default;
  // A raster picture, or else a vector picture, from the file; null with status set when
  // neither can be read.
  virtual std::unique_ptr<CPictureSource> LoadFile(const QString& path, int& status) = 0;
  // The same from bytes in memory.
  virtual std::unique_ptr<CPictureSource> LoadBytes(QByteArrayView bytes, int& status) = 0;
  // After a load refused as too large (kPictureOutOfMemory): the most pixels a picture of its
  // kind may have; 0 when that is not known.
  virtual qint64 LargestPixels() const { return 0; }
};

// The codec in use; the stand-in until one is installed.
IPictureCodec& GetPictureCodec();
// Installs a codec (not owned); null restores the stand-in.
void SetPictureCodec(IPictureCodec* codec);

}  // namespace zeph
