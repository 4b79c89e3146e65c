#include "platform/qt/vectorpicture.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QSvgRenderer>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <optional>

#include "platform/qt/qtbitmap.h"
#include "platform/qt/qtfont.h"
#include "platform/qt/vectorwork.h"

namespace zeph {
namespace {

VectorDrawWork g_vectorWork;

void MadeHere(QSize size) {
  g_vectorWork.mostPixelsHere =
      std::max(g_vectorWork.mostPixelsHere, qint64(size.width()) * size.height());
}

// The threads pictures are drawn on away from the user-interface thread. Drawings still under
// way when the application ends are waited for while its fonts and screens still stand.
QThreadPool& DrawingThreads() {
  static QThreadPool* const threads = [] {
    auto* pool = new QThreadPool;
    pool->setMaxThreadCount(2);
    qAddPostRoutine([] {
      DrawingThreads().clear();
      DrawingThreads().waitForDone();
    });
    return pool;
  }();
  return *threads;
}

std::unique_ptr<QSvgRenderer> MakeRenderer(const QByteArray& data) {
  auto renderer = std::make_unique<QSvgRenderer>();
  renderer->setFramesPerSecond(0);  // drawn as it stands: no timer of its own
  if (!renderer->load(data)) return nullptr;
  return renderer;
}

// band (of the picture's own pixels, own large) drawn into size pixels over background; null
// when the memory is short.
QImage DrawSvg(QSvgRenderer& renderer, QSize own, const QRect& band, QSize size,
               ColourRef background) {
  QImage canvas = PictureCanvas(size.width(), size.height(), background);
  if (canvas.isNull()) return canvas;
  const double sx = double(size.width()) / band.width();
  const double sy = double(size.height()) / band.height();
  QPainter painter(&canvas);
  renderer.render(&painter,
                  QRectF(-band.x() * sx, -band.y() * sy, own.width() * sx, own.height() * sy));
  return canvas;
}

QRect ToQRect(const DcRect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// A drawing asked for: band of the picture into size pixels over background.
struct Request {
  QRect band;
  QSize size;
  ColourRef background = 0;
  bool operator==(const Request&) const = default;
};

// Paints drawing (of drawn's band at its size) onto canvas (of request) where it falls.
void PaintFrom(QImage& canvas, const Request& request, const QImage& drawing,
               const Request& drawn) {
  const double sx = double(request.size.width()) / request.band.width();
  const double sy = double(request.size.height()) / request.band.height();
  const QRectF target((drawn.band.x() - request.band.x()) * sx,
                      (drawn.band.y() - request.band.y()) * sy, drawn.band.width() * sx,
                      drawn.band.height() * sy);
  QPainter painter(&canvas);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(target, drawing);
}

// request cut from the whole picture drawn (of whole) and scaled; null when the memory is
// short.
QImage CutFrom(const Request& request, const QImage& drawing, const Request& whole) {
  QImage canvas = PictureCanvas(request.size.width(), request.size.height(), request.background);
  if (!canvas.isNull()) PaintFrom(canvas, request, drawing, whole);
  return canvas;
}

// The stand-in before anything is kept: background with a plain frame along the picture's
// edges (at frame, from the bitmap's corner), painted straight onto the context, so that the
// window's thread makes no image for it.
class CFrameBitmap final : public CPictureBitmap {
 public:
  CFrameBitmap(QSize size, const QRect& frame, ColourRef background)
      : m_size(size), m_frame(frame), m_background(background) {}
  int Width() const override { return m_size.width(); }
  int Height() const override { return m_size.height(); }
  bool IsStandIn() const override { return true; }
  bool DrawTo(CDrawContext& dc, int x, int y) const override {
    const QRect area(x, y, m_size.width(), m_size.height());
    FillPart(dc, area, area, m_background);
    const QRect edges = m_frame.translated(x, y);
    const ColourRef grey = MakeColour(0xA0, 0xA0, 0xA0);
    FillPart(dc, area, QRect(edges.left(), edges.top(), edges.width(), 1), grey);
    FillPart(dc, area, QRect(edges.left(), edges.bottom(), edges.width(), 1), grey);
    FillPart(dc, area, QRect(edges.left(), edges.top(), 1, edges.height()), grey);
    FillPart(dc, area, QRect(edges.right(), edges.top(), 1, edges.height()), grey);
    return true;
  }
  bool DrawScaled(CDrawContext& dc, const DcRect& target) const override {
    dc.FillRect(target, m_background);
    return true;
  }

 private:
  static void FillPart(CDrawContext& dc, const QRect& area, const QRect& part, ColourRef colour) {
    const QRect inside = area.intersected(part);
    if (inside.isEmpty()) return;
    dc.FillRect({inside.left(), inside.top(), inside.left() + inside.width(),
                 inside.top() + inside.height()},
                colour);
  }

  QSize m_size;
  QRect m_frame;
  ColourRef m_background;
};

// A drawing asked for away from the user-interface thread: cut from the whole picture drawn
// at the most scale (whole) when beyond one drawing's work, and what the picture kept of it
// to stand in meanwhile.
struct Job {
  Request request;
  std::optional<Request> whole;
  QImage kept;
  Request keptFor;
};

// Meanwhile: what is kept of the picture (the whole drawing, then the last drawing over it)
// scaled to where it falls; null when nothing kept falls there.
QImage StandInFrom(const Job& job, const QImage& whole, const Request& wholeFor) {
  const Request& request = job.request;
  const bool fromWhole = !whole.isNull() && wholeFor.background == request.background;
  const bool fromKept = !job.kept.isNull() && job.keptFor.background == request.background &&
                        job.keptFor.band.intersects(request.band);
  if (!fromWhole && !fromKept) return QImage();
  QImage canvas = PictureCanvas(request.size.width(), request.size.height(), request.background);
  if (canvas.isNull()) return canvas;
  if (fromWhole) PaintFrom(canvas, request, whole, wholeFor);
  if (fromKept) PaintFrom(canvas, request, job.kept, job.keptFor);
  return canvas;
}

class CVectorPicture;

// What the picture shares with its drawings under way away from the user-interface thread.
struct SharedDrawing {
  std::mutex mutex;
  bool alive = true;  // the picture is there to take a drawing
  bool running = false;
  std::optional<Job> wanted;  // the drawing the picture waits for, not yet begun
  quint64 wantedNumber = 0;
  // The drawings' own renderer, kept from one to the next (its first drawing costs more);
  // used by the one drawing under way only.
  std::unique_ptr<QSvgRenderer> renderer;
  // The whole picture at the most scale, once drawn, by either thread.
  QImage whole;
  Request wholeFor;
};

// Drawings a newer one made stale before they were made, away from the user-interface thread.
std::atomic<qint64> g_droppedAway{0};

class CVectorPicture final : public CPictureSource {
 public:
  CVectorPicture(QByteArray data, QSize size, std::unique_ptr<QSvgRenderer> renderer,
                 CVectorWork work)
      : m_data(std::move(data)),
        m_size(size),
        m_renderer(std::move(renderer)),
        m_work(std::move(work)),
        m_shared(std::make_shared<SharedDrawing>()),
        m_receiver(std::make_unique<QObject>()) {}

  ~CVectorPicture() override {
    // A drawing under way finishes unseen: nothing is handed to a picture that is gone.
    std::lock_guard lock(m_shared->mutex);
    m_shared->alive = false;
    m_shared->wanted.reset();
    m_shared->whole = QImage();
  }

  int Width() const override { return m_size.width(); }
  int Height() const override { return m_size.height(); }
  bool IsVector() const override { return true; }
  void SetDrawnHandler(std::function<void()> drawn) override { m_drawn = std::move(drawn); }

  double WorkOf(const QRect& band, QSize size) const { return m_work.Of(band, size); }

  // On the screen, this thread makes a quick drawing and a plain frame only; anything else,
  // drawn, cut or scaled from what is kept, is made away from it.
  std::unique_ptr<CPictureBitmap> Render(const DcRect& band, int width, int height,
                                         ColourRef background, RenderWhen when) const override {
    if (width <= 0 || height <= 0) return nullptr;
    const Request request{ToQRect(band), QSize(width, height), background};
    if (request.band.isEmpty()) return nullptr;
    if (!m_kept.isNull() && m_keptFor == request) return std::make_unique<CQtBitmap>(m_kept);
    const double work = m_work.Of(request.band, request.size);
    const double first = m_drawnHere ? 0 : m_work.FirstDraw();
    if (work + first <= kVectorPictureQuickWork ||
        (when == RenderWhen::kNow && work <= kVectorPictureDrawWork)) {
      if (when != RenderWhen::kNow) MadeHere(request.size);
      return Kept(request, Draw(request, work));
    }
    const bool cut = work > kVectorPictureDrawWork;
    if (when == RenderWhen::kNow) {
      // Printed: too much work at this scale, so cut from the whole picture at the most scale.
      const Request whole = WholeRequest(background);
      QImage drawing;
      {
        std::lock_guard lock(m_shared->mutex);
        if (m_shared->wholeFor == whole) drawing = m_shared->whole;
      }
      if (drawing.isNull()) {
        drawing = Draw(whole, m_work.Of(whole.band, whole.size));
        if (drawing.isNull()) return nullptr;
        std::lock_guard lock(m_shared->mutex);
        m_shared->whole = drawing;
        m_shared->wholeFor = whole;
      }
      return Kept(request, CutFrom(request, drawing, whole));
    }
    DrawLater(request, cut ? std::optional(WholeRequest(background)) : std::nullopt);
    return StandIn(request);
  }

 private:
  std::unique_ptr<CPictureBitmap> Kept(const Request& request, QImage drawn) const {
    if (drawn.isNull()) return nullptr;
    m_kept = std::move(drawn);
    m_keptFor = request;
    return std::make_unique<CQtBitmap>(m_kept);
  }

  QImage Draw(const Request& request, double work) const {
    m_drawnHere = true;
    ++g_vectorWork.draws;
    g_vectorWork.lastWork = work;
    g_vectorWork.lastSize = request.size;
    return DrawSvg(*m_renderer, m_size, request.band, request.size, request.background);
  }

  // The whole picture at the largest scale whose drawing is within one drawing's work and
  // the pixel budget.
  Request WholeRequest(ColourRef background) const {
    if (m_mostScale <= 0) {
      const QRect own(QPoint(0, 0), m_size);
      const auto at = [&](double scale) {
        return QSize(std::max(1, int(m_size.width() * scale)),
                     std::max(1, int(m_size.height() * scale)));
      };
      double low = 1.0 / 64;
      double high =
          std::sqrt(double(kPicturePixelBudget) / (double(m_size.width()) * m_size.height()));
      if (m_work.Of(own, at(high)) <= kVectorPictureDrawWork) {
        low = high;
      } else {
        for (int step = 0; step < 30 && high - low > low / 100; ++step) {
          const double middle = (low + high) / 2;
          (m_work.Of(own, at(middle)) <= kVectorPictureDrawWork ? low : high) = middle;
        }
      }
      m_mostScale = low;
    }
    return {QRect(QPoint(0, 0), m_size),
            QSize(std::max(1, int(m_size.width() * m_mostScale)),
                  std::max(1, int(m_size.height() * m_mostScale))),
            background};
  }

  // Meanwhile: the stand-in made away from this thread for request once it came, else a plain
  // frame along the picture's edges.
  std::unique_ptr<CPictureBitmap> StandIn(const Request& request) const {
    ++g_vectorWork.standIns;
    if (!m_standIn.isNull() && m_standInFor == request) {
      return std::make_unique<CQtBitmap>(m_standIn, true);
    }
    const double sx = double(request.size.width()) / request.band.width();
    const double sy = double(request.size.height()) / request.band.height();
    // Where the picture's edges fall, held to a little beyond the bitmap.
    const auto at = [](double value, int size) {
      return int(std::clamp(std::round(value), -1.0, double(size) + 1));
    };
    const int left = at(-request.band.x() * sx, request.size.width());
    const int top = at(-request.band.y() * sy, request.size.height());
    const int right = at((m_size.width() - request.band.x()) * sx - 1, request.size.width());
    const int bottom = at((m_size.height() - request.band.y()) * sy - 1, request.size.height());
    return std::make_unique<CFrameBitmap>(
        request.size, QRect(QPoint(left, top), QPoint(right, bottom)), request.background);
  }

  // Asks for request to be drawn away from the user-interface thread (cut from whole when
  // set); a drawing asked for before and not yet begun is dropped for it.
  void DrawLater(const Request& request, std::optional<Request> whole) const {
    if (m_asked == request) return;  // under way
    m_asked = request;
    ++m_askedNumber;
    m_standIn = QImage();
    std::lock_guard lock(m_shared->mutex);
    if (m_shared->wanted) ++g_vectorWork.dropped;  // asked for and not yet begun
    m_shared->wanted = Job{request, whole, m_kept, m_keptFor};
    m_shared->wantedNumber = m_askedNumber;
    if (m_shared->running) return;  // the drawing under way takes it next
    m_shared->running = true;
    DrawingThreads().start([shared = m_shared, receiver = m_receiver.get(), self = this,
                            data = m_data,
                            size = m_size] { DrawAway(shared, receiver, self, data, size); });
  }

  // Hands drawn (of request, asked for as number) to the picture on the user-interface thread,
  // unless the picture is gone; false then.
  static bool HandOver(SharedDrawing& shared, QObject* receiver, const CVectorPicture* self,
                       const Request& request, quint64 number, QImage drawn, bool standIn) {
    std::lock_guard lock(shared.mutex);
    if (!shared.alive) {
      shared.renderer.reset();
      shared.whole = QImage();
      shared.running = false;
      return false;
    }
    // The receiver lives as long as the picture: a call still queued when it goes is dropped
    // with it.
    QMetaObject::invokeMethod(
        receiver,
        [self, request, number, drawn = std::move(drawn), standIn] {
          self->Arrived(request, number, drawn, standIn);
        },
        Qt::QueuedConnection);
    return true;
  }

  // Away from the user-interface thread: makes the drawings wanted one after the other, each
  // with a stand-in first from what is kept; one made stale meanwhile is not drawn.
  static void DrawAway(const std::shared_ptr<SharedDrawing>& shared, QObject* receiver,
                       const CVectorPicture* self, const QByteArray& data, QSize size) {
    for (;;) {
      Job job;
      quint64 number = 0;
      QImage whole;
      Request wholeFor;
      {
        std::lock_guard lock(shared->mutex);
        if (!shared->alive || !shared->wanted) {
          if (!shared->alive) {
            shared->renderer.reset();
            shared->whole = QImage();
          }
          shared->running = false;
          return;
        }
        job = std::move(*shared->wanted);
        number = shared->wantedNumber;
        shared->wanted.reset();
        whole = shared->whole;
        wholeFor = shared->wholeFor;
      }
      QImage standIn = StandInFrom(job, whole, wholeFor);
      job.kept = QImage();
      if (!standIn.isNull() &&
          !HandOver(*shared, receiver, self, job.request, number, std::move(standIn), true)) {
        return;
      }
      {
        std::lock_guard lock(shared->mutex);
        if (shared->wanted) {
          ++g_droppedAway;
          continue;
        }
      }
      if (shared->renderer == nullptr) shared->renderer = MakeRenderer(data);
      QImage drawn;
      if (shared->renderer != nullptr && job.whole) {
        if (whole.isNull() || !(wholeFor == *job.whole)) {
          whole = DrawSvg(*shared->renderer, size, job.whole->band, job.whole->size,
                          job.whole->background);
          wholeFor = *job.whole;
          std::lock_guard lock(shared->mutex);
          shared->whole = whole;
          shared->wholeFor = wholeFor;
        }
        if (!whole.isNull()) drawn = CutFrom(job.request, whole, wholeFor);
      } else if (shared->renderer != nullptr) {
        drawn = DrawSvg(*shared->renderer, size, job.request.band, job.request.size,
                        job.request.background);
      }
      if (!HandOver(*shared, receiver, self, job.request, number, std::move(drawn), false)) {
        return;
      }
    }
  }

  // A drawing (or a stand-in for it) made away from the user-interface thread, on it. One made
  // stale by a newer request is dropped.
  void Arrived(const Request& request, quint64 number, const QImage& drawn, bool standIn) const {
    if (number != m_askedNumber) {
      if (!standIn) ++g_vectorWork.dropped;
      return;
    }
    if (standIn) {
      m_standIn = drawn;
      m_standInFor = request;
    } else {
      m_asked.reset();
      m_standIn = QImage();
      if (drawn.isNull()) return;  // the memory was short: asked again at the next paint
      ++g_vectorWork.draws;
      ++g_vectorWork.drawnLater;
      g_vectorWork.lastWork = m_work.Of(request.band, request.size);
      g_vectorWork.lastSize = request.size;
      m_kept = drawn;
      m_keptFor = request;
    }
    if (m_drawn) m_drawn();
  }

  QByteArray m_data;
  QSize m_size;
  std::unique_ptr<QSvgRenderer> m_renderer;  // for drawings made at once
  mutable bool m_drawnHere = false;          // it has drawn once (and costs less since)
  CVectorWork m_work;
  std::function<void()> m_drawn;
  mutable QImage m_kept;  // the last drawing kept, of m_keptFor
  mutable Request m_keptFor;
  mutable QImage m_standIn;  // made away from this thread for m_standInFor, until its drawing
  mutable Request m_standInFor;
  mutable double m_mostScale = 0;          // of the whole drawing; 0 until worked out
  mutable std::optional<Request> m_asked;  // the drawing asked for away from this thread
  mutable quint64 m_askedNumber = 0;
  std::shared_ptr<SharedDrawing> m_shared;
  std::unique_ptr<QObject> m_receiver;  // on the user-interface thread, takes the drawings
};

}  // namespace

std::unique_ptr<CPictureSource> LoadVectorPicture(QByteArray data, int& status) {
  std::unique_ptr<QSvgRenderer> renderer = MakeRenderer(data);
  const QSize size = renderer != nullptr ? renderer->defaultSize() : QSize();
  if (renderer == nullptr || !size.isValid() || size.isEmpty()) {
    status = kPictureGenericError;
    return nullptr;
  }
  CVectorWork work = CVectorWork::Tally(*renderer, size);
  const QSize eighth(std::max(1, size.width() / 8), std::max(1, size.height() / 8));
  if (work.Of(QRect(QPoint(0, 0), size), eighth) > kVectorPictureDrawWork) {
    status = kPictureOutOfMemory;
    return nullptr;
  }
  status = kPictureOk;
  return std::make_unique<CVectorPicture>(std::move(data), size, std::move(renderer),
                                          std::move(work));
}

VectorDrawWork LastVectorDrawWork() {
  VectorDrawWork work = g_vectorWork;
  work.dropped += g_droppedAway;
  return work;
}

void ResetVectorDrawWork() {
  g_vectorWork = {};
  g_droppedAway = 0;
}

void WaitForVectorDrawings() {
  DrawingThreads().waitForDone();
  QCoreApplication::sendPostedEvents();
}

double VectorPictureWork(const CPictureSource& picture, const DcRect& band, QSize size) {
  const auto* vector = dynamic_cast<const CVectorPicture*>(&picture);
  return vector != nullptr ? vector->WorkOf(ToQRect(band), size) : -1;
}

}  // namespace zeph
