/*
 * Loads the program's own icons, icon SVG text and cursors from the resource tree compiled in
 * under :/zephorin, registering that tree before each lookup. A missing icon gives a null icon or
 * empty bytes; a missing or unreadable cursor falls back to the arrow.
 */
#include "controls/resources.h"

#include <QFile>
#include <QPixmap>

// Resources compiled into a static library must be registered by hand, outside any namespace.
static void InitOwnResources() {
  // The function-local static runs the registration on the first call only; later calls just read
  // it.
  static const bool done = [] {
    Q_INIT_RESOURCE(zephorin);
    return true;
  }();
  (void)done;
}

namespace zeph {

QIcon LoadOwnIcon(const QString& name) {
  InitOwnResources();
  const QString path = QStringLiteral(":/zephorin/icons/%1.svg").arg(name);
  if (!QFile::exists(path)) return QIcon();
  return QIcon(path);
}

QByteArray LoadOwnIconFile(const QString& name) {
  InitOwnResources();
  QFile file(QStringLiteral(":/zephorin/icons/%1.svg").arg(name));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

QCursor LoadOwnCursor(const QString& name, int hotX, int hotY) {
  InitOwnResources();
  const QString path = QStringLiteral(":/zephorin/cursors/%1.svg").arg(name);
  const QPixmap pixmap(path);
  if (pixmap.isNull()) return QCursor(Qt::ArrowCursor);
  return QCursor(pixmap, hotX, hotY);
}

}  // namespace zeph
