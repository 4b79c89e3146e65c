// The program's desktop integration files for the install, made by the same functions as the
// user's own registration on the manager's "File types" page, so the two cannot drift apart;
// and that page's check run on the desktop's data folders, for an installed tree.
//
//   zeph_desktopfiles write <share folder> <installed program path>
//       the desktop entry, the three mime packages, the type and program icons, and the
//       software centre's metadata, below the share folder
//   zeph_desktopfiles check <installed program path>
//       checks the three types as the page does (XDG_DATA_HOME, then XDG_DATA_DIRS); exits 1
//       with every problem when one is found
#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QTextStream>

#include "controls/filetypes.h"

namespace {

// What a software centre shows: the program, what it is for, and the types it opens.
QByteArray MakeMetainfo() {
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
             "</component>\n")
      .arg(id, types)
      .toUtf8();
}

int Write(const QString& share, const QString& program) {
  const int failures = zeph::WriteFileTypeFiles(share, program);
  const QString metainfo = share + QStringLiteral("/metainfo/") +
                           QString::fromUtf16(zeph::kApplicationId) +
                           QStringLiteral(".metainfo.xml");
  QSaveFile file(metainfo);
  const QByteArray content = MakeMetainfo();
  const bool written = QDir().mkpath(share + QStringLiteral("/metainfo")) &&
                       file.open(QIODevice::WriteOnly) && file.write(content) == content.size() &&
                       file.commit();
  if (failures != 0 || !written) {
    QTextStream(stderr) << "zeph_desktopfiles: cannot write below " << share << Qt::endl;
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

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() == 4 && args[1] == QLatin1String("write")) return Write(args[2], args[3]);
  if (args.size() == 3 && args[1] == QLatin1String("check")) return Check(args[2]);
  QTextStream(stderr) << "usage: zeph_desktopfiles write <share folder> <program path>\n"
                         "       zeph_desktopfiles check <program path>"
                      << Qt::endl;
  return 2;
}
