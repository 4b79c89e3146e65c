#include "support/picture.h"

#include <QByteArrayView>
#include <algorithm>
#include <cmath>
#include <new>

#include "platform/desktop.h"
#include "platform/filedialogs.h"
#include "platform/presenter.h"
#include "support/controlservices.h"
#include "support/datafolders.h"
#include "support/files.h"
#include "support/log.h"
#include "support/numbers.h"
#include "support/screen.h"
#include "support/textutil.h"

ZEPH_PICTURE_GLOBALS(ZEPH_GLOBAL_DEFINE)

namespace {

// Where a picture goes for a rectangle and a fit mode: the band of the picture shown, the
// size it is shown at, and its offset inside the rectangle when drawn directly.
struct Fit {
  zeph::DcRect band;
  int width = 0;
  int height = 0;
  int offsetX = 0;
  int offsetY = 0;
};

// 16384 as "16,384".
QString GroupedThousands(qint64 value) {
  QString digits = QString::number(value);
  for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, u',');
  return digits;
}

// The most pixels a raster picture is rendered with whole on the screen (2,048 x 2,048, a
// large screen's pixels twice over, scaled in a few tens of milliseconds): fitted larger, only
// the part shown is rendered.
constexpr qint64 kWholeCachedMostPixels = qint64(2048) * 2048;

bool KeepsWholePicture(int fitMode) { return fitMode < kFitStretch || fitMode > 11; }

Fit FitPicture(int pictureWidth, int pictureHeight, int width, int height, int fitMode) {
  Fit fit;
  fit.band = {0, 0, pictureWidth, pictureHeight};
  fit.width = width;
  fit.height = height;
  if (pictureWidth == width && pictureHeight == height) return fit;
  const double sx = static_cast<double>(width) / pictureWidth;
  const double sy = static_cast<double>(height) / pictureHeight;
  if (fitMode == kFitStretch) return fit;
  if (KeepsWholePicture(fitMode)) {
    // A side rounded to nothing would hide the picture altogether.
    if (sx <= sy) {
      fit.height = std::max(1, RoundToInt(pictureHeight * sx));
    } else {
      fit.width = std::max(1, RoundToInt(pictureWidth * sy));
    }
    if (fitMode == kFitWholeCentred) {
      fit.offsetX = (width - fit.width) / 2;
      fit.offsetY = (height - fit.height) / 2;
    }
    return fit;
  }
  const int anchor = fitMode - kFitCropTopLeft;
  if (sx <= sy) {
    // Relatively wider: a band of the full height, anchored left, centre or right.
    const int bandWidth = std::clamp(RoundToInt(width / sy), 1, pictureWidth);
    const int rest = pictureWidth - bandWidth;
    const int left = anchor % 3 == 0 ? 0 : anchor % 3 == 1 ? rest / 2 : rest;
    fit.band = {left, 0, left + bandWidth, pictureHeight};
  } else {
    // Relatively taller: a band of the full width, anchored top, middle or bottom.
    const int bandHeight = std::clamp(RoundToInt(height / sx), 1, pictureHeight);
    const int rest = pictureHeight - bandHeight;
    const int top = anchor / 3 == 0 ? 0 : anchor / 3 == 1 ? rest / 2 : rest;
    fit.band = {0, top, pictureWidth, top + bandHeight};
  }
  return fit;
}

// Where part of a picture fitted at a size lies: its own pixels band, whole ones, and the
// rectangle they take at that size, from the fitted picture's top-left corner.
struct Part {
  zeph::DcRect band;
  zeph::DcRect place;
};

// The own pixels under area (from the fitted picture's corner) of a picture whose band is
// fitted to width x height, taken outwards, and where they fall at that size. vector: the
// picture is drawn anew at every size.
Part PartUnder(const zeph::DcRect& band, int width, int height, const zeph::DcRect& area,
               bool vector) {
  const qint64 across = band.right - band.left;
  const qint64 down = band.bottom - band.top;
  const auto below = [](qint64 value, qint64 by) { return int(value / by); };
  const auto above = [](qint64 value, qint64 by) { return int((value + by - 1) / by); };
  Part part;
  part.band.left = band.left + below(qint64(area.left) * across, width);
  part.band.right = band.left + above(qint64(area.right) * across, width);
  part.band.top = band.top + below(qint64(area.top) * down, height);
  part.band.bottom = band.top + above(qint64(area.bottom) * down, height);
  part.place.left = below(qint64(part.band.left - band.left) * width, across);
  part.place.right = above(qint64(part.band.right - band.left) * width, across);
  part.place.top = below(qint64(part.band.top - band.top) * height, down);
  part.place.bottom = above(qint64(part.band.bottom - band.top) * height, down);
  // Where one of the picture's pixels is larger than the area, it is drawn into the area alone
  // rather than at a size without bound. A vector picture squeezed so would be drawn out of
  // shape: only past a side of the budget.
  const int mostWide = vector ? 4096 : 3 * (area.right - area.left);
  const int mostHigh = vector ? 4096 : 3 * (area.bottom - area.top);
  if (part.place.right - part.place.left > mostWide ||
      part.place.bottom - part.place.top > mostHigh) {
    part.place = area;
  }
  return part;
}

bool Contains(const zeph::DcRect& outer, const zeph::DcRect& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// What transparent parts of a picture show: the colour under drawings and controls.
zeph::ColourRef PictureBackground() { return g_backgroundColour; }

// Every pattern of a format's own entry is in "All graphics formats" too, so that a picture the
// program reads is never seen only under "All files".
constexpr char16_t kPictureFilter[] =
    u" All graphics formats |*.bmp;*.emf;*.gif;*.jpg;*.jpe;*.jpeg;*.png;*.tif;*.tiff;*.wmf;*.svg;"
    u"*.webp| Bitmap files (*.bmp) |*.bmp| Graphics files (*.png) |*.png| Photo files (*.jpeg) "
    u"|*.jpg;*.jpeg| TIFF files (*.tif) |*.tif;*.tiff| WebP files (*.webp) |*.webp| Vector files "
    u"(*.emf, *.wmf) |*.emf;*.wmf| CompuServe files (*.gif) |*.gif| All files (*.*) |*.*||";

}  // namespace

CImage::CImage() : m_serialNumber(g_imageSerialCounter++) {}

CImage::~CImage() { Release(kImageNotOpened); }

void CImage::Release(int state) {
  m_printBitmap.reset();
  m_printBand = {};
  m_printSize = {};
  m_picture.reset();
  m_cachedBitmap.reset();
  m_cachedWidth = 0;
  m_cachedHeight = 0;
  m_cachedFitMode = -1;
  m_cachedPart = {};
  m_largestPixels = 0;
  m_state = state;
}

// Loading and caching record only their failures: pictures are loaded and drawn while
// painting.
void CImage::LoadFromFile(const QString& path) {
  Release(kImageNotOpened);
  if (path.isEmpty()) {
    m_state = kImageNotChosen;
    return;
  }
  int status = zeph::kPictureOk;
  try {
    m_picture = zeph::GetPictureCodec().LoadFile(path, status);
  } catch (const std::bad_alloc&) {
    m_picture.reset();
    status = zeph::kPictureOutOfMemory;
  }
  if (m_picture == nullptr) {
    LogAction(21503, 1, kLogMinorFailure);
    LogNumber(status);
    if (!FileExists(path)) {
      Release(kImageFileNotFound);
    } else if (status == zeph::kPictureUnknownFormat) {
      Release(kImageFormatUnknown);
    } else if (status == zeph::kPictureOutOfMemory) {
      Release(kImageTooLarge);
      m_largestPixels = zeph::GetPictureCodec().LargestPixels();
    } else {
      Release(kImageOtherError);
    }
    return;
  }
  Loaded();
}

void CImage::LoadFromMemory(const void* bytes, unsigned size) {
  Release(kImageNotOpened);
  int status = zeph::kPictureGenericError;
  if (bytes != nullptr || size == 0) {
    try {
      m_picture = zeph::GetPictureCodec().LoadBytes(
          QByteArrayView(static_cast<const char*>(bytes), static_cast<qsizetype>(size)), status);
    } catch (const std::bad_alloc&) {
      m_picture.reset();
      status = zeph::kPictureOutOfMemory;
    }
  }
  if (m_picture == nullptr) {
    LogAction(21504, 1, kLogMinorFailure);
    LogNumber(status);
    if (status == zeph::kPictureOutOfMemory) {
      Release(kImageTooLarge);
      m_largestPixels = zeph::GetPictureCodec().LargestPixels();
    } else {
      Release(kImageMissingFromMemory);
    }
    return;
  }
  Loaded();
}

void CImage::Loaded() {
  m_state = kImageLoaded;
  m_picture->SetDrawnHandler([this] { OnPictureDrawn(); });
}

void CImage::OnPictureDrawn() {
  if (m_cachedBitmap != nullptr && m_cachedBitmap->IsStandIn()) {
    m_cachedBitmap.reset();
    m_cachedWidth = 0;
    m_cachedHeight = 0;
    m_cachedFitMode = -1;
    m_cachedPart = {};
  }
  if (m_redraw) m_redraw();
}

int CImage::GetWidth() const { return m_picture != nullptr ? m_picture->Width() : 0; }

int CImage::GetHeight() const { return m_picture != nullptr ? m_picture->Height() : 0; }

int CImage::Draw(zeph::CDrawContext* dc, const zeph::DcRect& rect, int fitMode, int useCache) {
  if (dc == nullptr || m_picture == nullptr) return 0;
  const int pictureWidth = m_picture->Width();
  const int pictureHeight = m_picture->Height();
  if (pictureWidth <= 0 || pictureHeight <= 0) return 0;
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return 0;
  const Fit fit = FitPicture(pictureWidth, pictureHeight, width, height, fitMode);

  // How much the window's thread renders: a vector picture (drawn anew at every size, what is
  // not quick away from this thread) only where the clip shows it; a raster one fitted larger
  // than a few screens there too, with half a view around so that scrolling a little needs no
  // new bitmap (scaling a picture of millions of pixels whole holds the window at each zoom).
  if (m_picture->IsVector() || qint64(fit.width) * fit.height > kWholeCachedMostPixels) {
    // Placed as below: centred in the spare direction through the cache, else at its offset.
    const bool centred = useCache != 0 && KeepsWholePicture(fitMode);
    const qint64 left = rect.left + (centred ? (width - fit.width) / 2 : fit.offsetX);
    const qint64 top = rect.top + (centred ? (height - fit.height) / 2 : fit.offsetY);
    const zeph::DcRect target{ClampInt64ToInt(left), ClampInt64ToInt(top),
                              ClampInt64ToInt(left + fit.width), ClampInt64ToInt(top + fit.height)};
    return DrawVisiblePart(*dc, target, fit.band, fitMode, useCache);
  }
  if (useCache != 0) {
    // A bitmap made for another size or mode is never shown in place of this one.
    const bool fits = m_cachedBitmap != nullptr && m_cachedWidth == fit.width &&
                      m_cachedHeight == fit.height && m_cachedFitMode == fitMode &&
                      m_cachedPart == zeph::DcRect{0, 0, fit.width, fit.height};
    if (fits || BuildCachedBitmap(dc, width, height, fitMode) != 0) {
      int x = rect.left;
      int y = rect.top;
      if (KeepsWholePicture(fitMode)) {
        x += (width - m_cachedWidth) / 2;
        y += (height - m_cachedHeight) / 2;
      }
      return m_cachedBitmap->DrawTo(*dc, x, y) ? 1 : 0;
    }
  }

  std::unique_ptr<zeph::CPictureBitmap> bitmap;
  try {
    bitmap = m_picture->Render(fit.band, fit.width, fit.height, PictureBackground(),
                               zeph::RenderWhen::kMayDrawLater);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  if (bitmap == nullptr) return 0;
  return bitmap->DrawTo(*dc, rect.left + fit.offsetX, rect.top + fit.offsetY) ? 1 : 0;
}

int CImage::BuildCachedBitmap(zeph::CDrawContext* dc, int width, int height, int fitMode) {
  m_cachedBitmap.reset();
  m_cachedWidth = 0;
  m_cachedHeight = 0;
  m_cachedFitMode = -1;
  if (m_picture == nullptr || m_picture->Width() <= 0 || m_picture->Height() <= 0 ||
      dc == nullptr) {
    LogAction(21502, 1, kLogMinorFailure);
    return 0;
  }
  const Fit fit = FitPicture(m_picture->Width(), m_picture->Height(), width, height, fitMode);
  try {
    m_cachedBitmap = m_picture->Render(fit.band, fit.width, fit.height, PictureBackground(),
                                       zeph::RenderWhen::kMayDrawLater);
  } catch (const std::bad_alloc&) {
    m_cachedBitmap.reset();
  }
  if (m_cachedBitmap == nullptr) {
    LogAction(21502, 50, kLogMinorFailure);
    return 0;
  }
  m_cachedWidth = fit.width;
  m_cachedHeight = fit.height;
  m_cachedFitMode = fitMode;
  m_cachedPart = {0, 0, fit.width, fit.height};
  return 1;
}

int CImage::Print(zeph::CDrawContext* dc, const zeph::DcRect& rect, int fitMode) {
  if (dc == nullptr || m_picture == nullptr) return 0;
  // A pass of the page that shows no pictures: one drawn for it would be thrown away.
  const qint64 mostHere = dc->PrintedPictureMostPixels();
  if (mostHere == 0) return 1;
  const int pictureWidth = m_picture->Width();
  const int pictureHeight = m_picture->Height();
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  if (pictureWidth <= 0 || pictureHeight <= 0 || width <= 0 || height <= 0) return 0;
  const Fit fit = FitPicture(pictureWidth, pictureHeight, width, height, fitMode);
  const qint64 left = qint64(rect.left) + fit.offsetX;
  const qint64 top = qint64(rect.top) + fit.offsetY;
  const zeph::DcRect target{ClampInt64ToInt(left), ClampInt64ToInt(top),
                            ClampInt64ToInt(left + fit.width), ClampInt64ToInt(top + fit.height)};
  // Beyond the cap (the printer's, or the context's own where it is lower), fewer pixels and
  // the printer scales them.
  const qint64 most = mostHere > 0 ? std::min(mostHere, zeph::kPrintPictureMostPixels)
                                   : zeph::kPrintPictureMostPixels;
  const double pixels = double(fit.width) * fit.height;
  const double scale = pixels > double(most) ? std::sqrt(double(most) / pixels) : 1.0;
  const zeph::DcSize size{std::max(1, int(fit.width * scale)),
                          std::max(1, int(fit.height * scale))};
  // A drawing of the band at least as large serves, scaled down by the printer, but not one
  // beyond the context's own cap: a preview after a print would scale the printer's pixels at
  // every paint.
  const bool serves = m_printBitmap != nullptr && m_printBand == fit.band &&
                      m_printSize.cx >= size.cx && m_printSize.cy >= size.cy &&
                      (mostHere < 0 || qint64(m_printSize.cx) * m_printSize.cy <= most);
  if (!serves) {
    m_printBitmap.reset();
    try {
      // Transparent parts show the paper.
      m_printBitmap = m_picture->Render(fit.band, size.cx, size.cy, zeph::MakeColour(255, 255, 255),
                                        zeph::RenderWhen::kNow);
    } catch (const std::bad_alloc&) {
      m_printBitmap.reset();
    }
    if (m_printBitmap == nullptr) return 0;
    m_printBand = fit.band;
    m_printSize = size;
  }
  return m_printBitmap->DrawScaled(*dc, target) ? 1 : 0;
}

int CImage::DrawVisiblePart(zeph::CDrawContext& dc, const zeph::DcRect& target,
                            const zeph::DcRect& band, int fitMode, int useCache) {
  const int width = target.right - target.left;
  const int height = target.bottom - target.top;
  const zeph::DcRect clip = dc.GetClipBox();
  // What the clip shows, from the fitted picture's corner.
  const zeph::DcRect shown{std::max(clip.left, target.left) - target.left,
                           std::max(clip.top, target.top) - target.top,
                           std::min(clip.right, target.right) - target.left,
                           std::min(clip.bottom, target.bottom) - target.top};
  if (shown.right <= shown.left || shown.bottom <= shown.top) return 1;  // nothing to show
  if (useCache != 0 && m_cachedBitmap != nullptr && m_cachedWidth == width &&
      m_cachedHeight == height && m_cachedFitMode == fitMode && Contains(m_cachedPart, shown)) {
    return m_cachedBitmap->DrawTo(dc, target.left + m_cachedPart.left,
                                  target.top + m_cachedPart.top)
               ? 1
               : 0;
  }
  zeph::DcRect area = shown;
  if (useCache != 0 && !m_picture->IsVector()) {
    const int aroundX = (shown.right - shown.left) / 2;
    const int aroundY = (shown.bottom - shown.top) / 2;
    area = {std::max(0, shown.left - aroundX), std::max(0, shown.top - aroundY),
            std::min(width, shown.right + aroundX), std::min(height, shown.bottom + aroundY)};
  }
  const Part part = PartUnder(band, width, height, area, m_picture->IsVector());
  std::unique_ptr<zeph::CPictureBitmap> bitmap;
  try {
    bitmap = m_picture->Render(part.band, part.place.right - part.place.left,
                               part.place.bottom - part.place.top, PictureBackground(),
                               zeph::RenderWhen::kMayDrawLater);
  } catch (const std::bad_alloc&) {
    bitmap.reset();
  }
  if (bitmap == nullptr) {
    if (useCache != 0) LogAction(21502, 50, kLogMinorFailure);
    return 0;
  }
  const bool drawn = bitmap->DrawTo(dc, target.left + part.place.left, target.top + part.place.top);
  if (useCache != 0) {
    m_cachedBitmap = std::move(bitmap);
    m_cachedWidth = width;
    m_cachedHeight = height;
    m_cachedFitMode = fitMode;
    m_cachedPart = part.place;
  }
  return drawn ? 1 : 0;
}

void CImage::DrawErrorFrame(zeph::CDrawContext* dc, const zeph::DcRect& rect) const {
  if (dc == nullptr) return;
  dc->FillRect(rect, UiColour(kUiWhite));
  const zeph::ColourRef oldText = dc->SetTextColour(UiColour(kUiRed));
  const zeph::ColourRef oldBk = dc->SetBkColour(UiColour(kUiWhite));
  // The layout takes right and bottom as inside the rectangle.
  UiRect inside{rect.left + 10, rect.top + 4, rect.right - 10 - 1, rect.bottom - 4 - 1};
  GetTextLayout().LayOutTextCentred(*dc, inside, GetStateMessage(), 1, 1, 1);
  dc->SetBkColour(oldBk);
  dc->SetTextColour(oldText);
}

QString CImage::GetStateMessage() const {
  switch (m_state) {
    case kImageLoaded:
      return QString();
    case kImageNotOpened:
      return QStringLiteral("The picture has not been opened.");
    case kImageMissingFromMemory:
      return QStringLiteral("Picture missing from tree file.");
    case kImageNotChosen:
      return QStringLiteral("The picture has not been chosen.");
    case kImageFormatUnknown:
      return QStringLiteral("The format of this file is not recognised.");
    case kImageFileNotFound:
      return QStringLiteral("The file cannot be found.");
    case kImageTooLarge: {
      const QString text = QStringLiteral("This picture is too large to be shown.");
      if (m_largestPixels <= 0) return text;
      // In whole millions, and as a square: the side rounded down.
      const auto side = static_cast<qint64>(std::sqrt(static_cast<double>(m_largestPixels)));
      return text + QStringLiteral(
                        " A picture of its kind may have up to %1 million pixels, "
                        "such as %2 x %2.")
                        .arg(QString::number(m_largestPixels / 1000000), GroupedThousands(side));
    }
    default:
      return QStringLiteral("Error when showing a picture");
  }
}

int ChoosePictureFile(QString& path, const QString& title) {
  LogScope trace(28002);
  // Stored paths may carry either separator.
  const int cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
  QString folder;
  QString name = path;
  if (cut >= 0) {
    folder = cut == 0 ? path.left(1) : path.left(cut);
    name = path.mid(cut + 1);
  }
  TrimText(name);
  QString currentFolder;
  GetCurrentFolderOfDrive(0, currentFolder);

  zeph::FileDialogRequest request;
  request.open = true;
  request.defaultExtension = QStringLiteral("jpg");
  request.fileName = name;
  request.flags = zeph::kOfnHideReadOnly | zeph::kOfnFileMustExist;
  request.filter = QString::fromUtf16(kPictureFilter);
  request.title = title;
  if (!folder.isEmpty()) {
    request.initialFolder = folder;
  } else if (name.isEmpty() && !g_lastPictureFolder.isEmpty()) {
    request.initialFolder = g_lastPictureFolder;
  } else {
    request.initialFolder = currentFolder;
  }
  request.samplesButton = !g_samplesFolder.isEmpty();

  zeph::IFileDialogs& dialogs = zeph::GetFileDialogs();
  const zeph::FileDialogResult first = dialogs.ShowFileDialog(request);
  g_lastPictureFolder = first.lastFolder;
  QString chosen;
  bool wasChosen = false;
  if (first.answer == zeph::kIdOk) {
    chosen = first.path;
    wasChosen = true;
  } else if (first.samplesChosen) {
    request.initialFolder = g_samplesFolder;
    request.samplesButton = false;
    const zeph::FileDialogResult samples = dialogs.ShowFileDialog(request);
    if (samples.answer == zeph::kIdOk) {
      chosen = samples.path;
      wasChosen = true;
    }
  }

  if (SetCurrentFolder(currentFolder) == 0) {
    SetGlitchMessage(currentFolder);
    ReportGlitch(28002, 1);
  }
  if (!wasChosen) return trace.Return(0);
  TrimText(chosen);
  path = chosen;
  return trace.Return(1);
}

bool ClipboardHasPicture() {
  zeph::DcSize size;
  if (!zeph::GetDesktop().GetClipboardPictureSize(size)) return false;
  return size.cy != 0;
}

void ResetPictureState() { ZEPH_PICTURE_GLOBALS(ZEPH_GLOBAL_RESET) }
