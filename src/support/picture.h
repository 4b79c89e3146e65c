#pragma once
// The program's picture: one raster or vector picture loaded from a file or from bytes in
// memory, drawn into a rectangle with one of twelve fit modes, optionally through a bitmap
// kept at the size last drawn so that repainting at an unchanged size is a single copy. When
// loading fails the picture keeps a state whose message can be drawn in its place. Also the
// picture-file chooser and the clipboard test made before pasting a picture.
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/drawcontext.h"
#include "platform/globals.h"
#include "platform/picturecodec.h"

// Picture states.
inline constexpr int kImageLoaded = 0;
inline constexpr int kImageNotOpened = 1;
inline constexpr int kImageMissingFromMemory = 2;
inline constexpr int kImageNotChosen = 3;
inline constexpr int kImageFormatUnknown = 4;
inline constexpr int kImageFileNotFound = 5;
inline constexpr int kImageOtherError = 6;
// Refused as larger than a picture may be, from a file or from memory.
inline constexpr int kImageTooLarge = 7;

// Fit modes of CImage::Draw:
// 0  the whole picture, proportions kept, as large as fits, at the rectangle's top-left
//    (centred in the spare direction when drawn through the cache);
// 1  as 0, centred in the spare direction;
// 2  the whole picture stretched to the rectangle;
// 3..11 the rectangle filled, proportions kept, the overflow cut off; the part kept is at the
//    top (3, 4, 5), middle (6, 7, 8) or bottom (9, 10, 11) of a relatively taller picture and
//    at the left (3, 6, 9), centre (4, 7, 10) or right (5, 8, 11) of a relatively wider one.
inline constexpr int kFitWhole = 0;
inline constexpr int kFitWholeCentred = 1;
inline constexpr int kFitStretch = 2;
inline constexpr int kFitCropTopLeft = 3;
inline constexpr int kFitCropCentre = 7;
inline constexpr int kFitCropBottomLeft = 9;
inline constexpr int kFitCropBottomRight = 11;

class CImage {
 public:
  CImage();
  virtual ~CImage();
  CImage(const CImage&) = delete;
  CImage& operator=(const CImage&) = delete;

  // Frees the picture and its cached bitmap, then takes state.
  void Release(int state);
  // An empty path: kImageNotChosen. A failure leaves the picture released in the state that
  // names it.
  void LoadFromFile(const QString& path);
  // A raster picture, or else a vector picture, from the bytes, which are not kept; a failure
  // leaves the picture released in kImageMissingFromMemory.
  void LoadFromMemory(const void* bytes, unsigned size);

  bool IsOk() const { return m_state == kImageLoaded; }
  int GetState() const { return m_state; }
  // The picture's size in pixels; 0 without a picture.
  int GetWidth() const;
  int GetHeight() const;
  std::int32_t GetSerialNumber() const { return m_serialNumber; }

  // Draws the picture into rect (right and bottom outside) fitted by fitMode, through the
  // cached bitmap when useCache is set; 1 when drawn. Rendered only where the context's clip
  // shows it: a vector picture (none larger than the view is made on the window's thread), and
  // a raster one fitted larger than 2,048 x 2,048, with half a view more around it in the cache.
  int Draw(zeph::CDrawContext* dc, const zeph::DcRect& rect, int fitMode, int useCache);
  // Renders the cached bitmap for a width x height rectangle and fitMode; 1 on success.
  int BuildCachedBitmap(zeph::CDrawContext* dc, int width, int height, int fitMode);
  // Draws the picture onto a printed page into rect (device pixels) fitted by fitMode, the
  // part the context's clip shows, on white paper; 1 when drawn. It is drawn at the printer's
  // resolution up to kPrintPictureMostPixels for the whole picture fitted, or the context's own
  // lower cap (a preview's), and within one drawing's work for a vector picture; scaled to rect
  // by the printer. One drawing serves every page of the job, which the picture keeps; a pass of
  // the page that shows no pictures draws none.
  int Print(zeph::CDrawContext* dc, const zeph::DcRect& rect, int fitMode);
  // A picture whose drawing is not quick is drawn away from the window's thread: meanwhile
  // Draw shows a stand-in, and redraw is called once the drawing is ready, so that the owner
  // paints the picture again. Kept across loads.
  void SetRedrawHandler(std::function<void()> redraw) { m_redraw = std::move(redraw); }
  // The size and mode the cached bitmap was made for; 0 without one.
  int GetCachedWidth() const { return m_cachedWidth; }
  int GetCachedHeight() const { return m_cachedHeight; }
  int GetCachedFitMode() const { return m_cachedFitMode; }

  // White, with the state's message in red word-wrapped and centred inside.
  void DrawErrorFrame(zeph::CDrawContext* dc, const zeph::DcRect& rect) const;
  QString GetStateMessage() const;

 private:
  // The part of a picture fitted at target's size (where it lies on the device), whose own
  // pixels band are shown, that the clip shows.
  int DrawVisiblePart(zeph::CDrawContext& dc, const zeph::DcRect& target, const zeph::DcRect& band,
                      int fitMode, int useCache);
  // A picture just loaded tells this one when a drawing made away from the window is ready.
  void Loaded();
  // That drawing is ready: a stand-in cached for it goes, and the owner paints again.
  void OnPictureDrawn();

  std::int32_t m_state = kImageNotOpened;
  std::unique_ptr<zeph::CPictureSource> m_picture;
  std::unique_ptr<zeph::CPictureBitmap> m_cachedBitmap;
  std::int32_t m_cachedWidth = 0;
  std::int32_t m_cachedHeight = 0;
  std::int32_t m_cachedFitMode = -1;
  // What the cached bitmap shows of the fitted picture, from its top-left corner: all of it,
  // or for one larger than the budget, a part.
  zeph::DcRect m_cachedPart;
  std::int32_t m_serialNumber = 0;
  // Refused as too large: the most pixels a picture of its kind may have (0: not known).
  qint64 m_largestPixels = 0;
  std::function<void()> m_redraw;
  // The drawing last printed: of m_printBand at m_printSize.
  std::unique_ptr<zeph::CPictureBitmap> m_printBitmap;
  zeph::DcRect m_printBand;
  zeph::DcSize m_printSize;
};

// Type, name and start value: the list declares them here, defines them with their start
// values (picture.cpp) and gives ResetPictureState its body.
// clang-format off
#define ZEPH_PICTURE_GLOBALS(X) \
  X(std::int32_t, g_imageSerialCounter, 0)  /* the next serial number a new CImage takes */ \
  X(QString, g_lastPictureFolder, )         /* the folder the picture-file chooser showed last */
// clang-format on
ZEPH_PICTURE_GLOBALS(ZEPH_GLOBAL_DECLARE)

// The picture-file chooser, starting at path's folder (or, for an empty path, the folder
// shown last). 1 and path set when a file was chosen; otherwise 0 and path unchanged.
int ChoosePictureFile(QString& path, const QString& title);
// True when the clipboard holds a picture with a height.
bool ClipboardHasPicture();

// Puts the serial counter and the chooser's folder back as at program start. For tests.
void ResetPictureState();
