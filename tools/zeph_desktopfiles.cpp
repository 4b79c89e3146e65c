// The program's desktop integration files for the install, made by the same functions as the
// user's own registration on the manager's "File types" page, so the two cannot drift apart;
// the icons in the pixel sizes desktops look for besides the scalable ones; and that page's
// check run on the desktop's data folders, for an installed tree.
//
//   zeph_desktopfiles write <share folder> <installed program path> <version> <date>
//       the desktop entry, the three mime packages, the type and program icons, and the
//       software centre's metadata with the release of that version and date (YYYY-MM-DD),
//       below the share folder
//   zeph_desktopfiles icons <share folder>
//       the program icon and the type icons as PNG files of the usual sizes, rendered from
//       their scalable pictures, below the share folder
//   zeph_desktopfiles check <installed program path>
//       checks the three types as the page does (XDG_DATA_HOME, then XDG_DATA_DIRS); exits 1
//       with every problem when one is found
//   zeph_desktopfiles repair <installed program path>
//       the page's repair: the user's own registration (XDG_DATA_HOME) written afresh; exits 1
//       when a type could not be repaired
#include <QBuffer>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>
#include <QTextStream>

#include "controls/filetypes.h"

namespace {

// What a software centre shows: the program, what it is for, the types it opens and its release.
QByteArray MakeMetainfo(const QString& version, const QString& date) {
  const QString id = QString::fromUtf16(zeph::kApplicationId);
  QString types;
  for (const zeph::CFileTypeInfo& type : zeph::g_fileTypes) {
    types += QStringLiteral("    <mediatype>%1</mediatype>\n").arg(type.GetMimeType());
  }
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<component type=\"desktop-application\">\n"
             "  <id>%1</id>\n"
             "  <metadata_license>FSFAP</metadata_license>\n"
             "  <project_license>LicenseRef-proprietary</project_license>\n"
             "  <name>Zephorin</name>\n"
             "  <summary>Draw to scale over a grid, made for schools</summary>\n"
             "  <description>\n"
             "    <p>\n"
             "      Zephorin is a two-dimensional drawing program for schools. Pupils and "
             "teachers draw lines, arcs, circles, ellipses, curves, fills, hatches, texts and "
             "dimensions over a grid, group items into objects and insert symbols from "
             "libraries.\n"
             "    </p>\n"
             "    <p>\n"
             "      Drawings are printed at a scale and saved as drawing files; a spelling "
             "checker looks over the texts.\n"
             "    </p>\n"
             "  </description>\n"
             "  <launchable type=\"desktop-id\">%1.desktop</launchable>\n"
             "  <developer_name>Zephorin developers</developer_name>\n"
             "  <categories>\n"
             "    <category>Graphics</category>\n"
             "    <category>Education</category>\n"
             "  </categories>\n"
             "  <content_rating type=\"oars-1.1\"/>\n"
             "  <provides>\n"
             "    <binary>zephorin</binary>\n"
             "%2"
             "  </provides>\n"
             "  <releases>\n"
             "    <release version=\"%3\" date=\"%4\"/>\n"
             "  </releases>\n"
             "</component>\n")
      .arg(id, types, version.toHtmlEscaped(), date)
      .toUtf8();
}

bool WriteWhole(const QString& path, const QByteArray& content) {
  QSaveFile file(path);
  return QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly) &&
         file.write(content) == content.size() && file.commit();
}

int Write(const QString& share, const QString& program, const QString& version,
          const QString& date) {
  if (version.isEmpty() || !QDate::fromString(date, Qt::ISODate).isValid()) {
    QTextStream(stderr) << "zeph_desktopfiles: no release version, or a date not YYYY-MM-DD: "
                        << version << ' ' << date << Qt::endl;
    return 2;
  }
  const int failures = zeph::WriteFileTypeFiles(share, program);
  const QString metainfo = share + QStringLiteral("/metainfo/") +
                           QString::fromUtf16(zeph::kApplicationId) +
                           QStringLiteral(".metainfo.xml");
  if (failures != 0 || !WriteWhole(metainfo, MakeMetainfo(version, date))) {
    QTextStream(stderr) << "zeph_desktopfiles: cannot write below " << share << Qt::endl;
    return 1;
  }
  return 0;
}

// One picture at one size, square, on a transparent ground.
bool WritePng(const QByteArray& svg, int size, const QString& path) {
  QSvgRenderer renderer(svg);
  if (!renderer.isValid()) return false;
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
  }
  QByteArray png;
  {
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) return false;
  }
  return WriteWhole(path, png);
}

// The program icon at the sizes menus, docks and software centres ask for, the type icons at
// those of file managers, in the hicolor theme's folders of each size.
int Icons(const QString& share) {
  const QString id = QString::fromUtf16(zeph::kApplicationId);
  const auto file = [&](int size, const char* context, const QString& name) {
    return QStringLiteral("%1/icons/hicolor/%2x%2/%3/%4.png")
        .arg(share)
        .arg(size)
        .arg(QLatin1String(context), name);
  };
  int failures = 0;
  for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
    if (!WritePng(zeph::MakeProgramIcon(), size, file(size, "apps", id))) ++failures;
  }
  for (const zeph::CFileTypeInfo& type : zeph::g_fileTypes) {
    const QString name = QString(type.GetMimeType()).replace(u'/', u'-');
    for (const int size : {16, 24, 32, 48, 64}) {
      if (!WritePng(zeph::MakeFileTypeIcon(type), size, file(size, "mimetypes", name))) ++failures;
    }
  }
  if (failures != 0) {
    QTextStream(stderr) << "zeph_desktopfiles: " << failures << " icons not written below "
                        << share << Qt::endl;
    return 1;
  }
  return 0;
}

int Check(const QString& program) {
  QTextStream out(stdout);
  int problems = 0;
  for (zeph::CFileTypeInfo& type : zeph::g_fileTypes) {
    const int count = zeph::CheckFileType(type, program);
    problems += count;
    out << type.GetFileTypeName() << (count == 0 ? ": OK" : ":") << Qt::endl;
    for (int i = 0; i < count; ++i) out << "  " << type.GetFileTypeMessage(i) << Qt::endl;
  }
  return problems == 0 ? 0 : 1;
}

int Repair(const QString& program) {
  int failures = 0;
  for (zeph::CFileTypeInfo& type : zeph::g_fileTypes) {
    if (zeph::RepairFileType(type, program) == 0) ++failures;
  }
  if (failures != 0) {
    QTextStream(stderr) << "zeph_desktopfiles: " << failures << " types not repaired" << Qt::endl;
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() == 6 && args[1] == QLatin1String("write")) {
    return Write(args[2], args[3], args[4], args[5]);
  }
  if (args.size() == 3 && args[1] == QLatin1String("icons")) return Icons(args[2]);
  if (args.size() == 3 && args[1] == QLatin1String("check")) return Check(args[2]);
  if (args.size() == 3 && args[1] == QLatin1String("repair")) return Repair(args[2]);
  QTextStream(stderr)
      << "usage: zeph_desktopfiles write <share folder> <program path> <version> <YYYY-MM-DD>\n"
         "       zeph_desktopfiles icons <share folder>\n"
         "       zeph_desktopfiles check <program path>\n"
         "       zeph_desktopfiles repair <program path>"
      << Qt::endl;
  return 2;
}
