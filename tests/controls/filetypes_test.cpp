// The three file types registered under a data folder of the test's own: what the check finds
// when nothing or something damaged is registered, the repair that puts it right, the page's
// table and repair button, and a folder that cannot be written.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "controls/filetypes.h"
#include "controls/table.h"
#include "controls_fixture.h"

namespace zeph::testing {
namespace {

// Checks and repairs the desktop registration of the program's three file types, all written under
// a temporary data folder. CheckFileType returns a type's problem count and stores the messages
// that GetFileTypeMessage reads. RepairFileType writes the registration and returns 1 on success.
// The page runs the check when InitialiseOnce builds it, lists the problems in a two-column table,
// and enables its repair button only while something is wrong. Tests damage one file, confirm the
// check and page report it, then repair. A subclass runs the install tool into a share tree of its
// own and compares its output with the per-user registration.
class FileTypesTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    ASSERT_TRUE(m_data.isValid());
    // All registration files go into this folder for the test, so the real user's registration is
    // never read or written.
    g_fileTypeDataFolder = m_data.path();
    // The path only has to be written into entries and compared; the program itself is never
    // started.
    g_programPath = QStringLiteral("/opt/zeph/bin/zephorin");
  }
  void TearDown() override {
    // The page is destroyed before the base fixture tears down.
    m_page.reset();
    ControlsTest::TearDown();
  }

  CCheckFileTypesPage& Page() {
    // Each call builds a new page, replacing any earlier one, so its check sees the files as they
    // are now.
    m_page = std::make_unique<CCheckFileTypesPage>();
    m_page->resize(420, 300);
    m_page->InitialiseOnce();
    return *m_page;
  }
  // The table as "type|status" lines.
  QStringList Rows() const {
    // A type with several problems takes one row per problem, and only the first of those rows
    // carries the type name. So two problems for each of three types give six rows.
    QStringList rows;
    const CTableWnd* table = m_page->GetTable();
    for (int r = 0; r < table->GetRowCount(); ++r) {
      rows << table->GetCellText(r, 0) + QLatin1Char('|') + table->GetCellText(r, 1);
    }
    return rows;
  }
  bool RepairEnabled() const { return m_page->GetDlgItem(kIdcRepairFileTypes)->isEnabled(); }
  static void Write(const QString& path, const QByteArray& content) {
    QFile file(path);
    // Truncate makes a shorter new content fully replace the old file.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
  }
  static void RepairAll() {
    // Repairs every type in turn and stops the test at the first type that fails.
    for (CFileTypeInfo& type : g_fileTypes) ASSERT_EQ(RepairFileType(type, g_programPath), 1);
  }

  QTemporaryDir m_data;
  std::unique_ptr<CCheckFileTypesPage> m_page;
};

TEST_F(FileTypesTest, NothingRegisteredListsEveryProblemAndOffersTheRepair) {
  Page();
  // Each type lacks both its extension and its type, so every type takes two rows.
  EXPECT_EQ(Rows(), (QStringList{
                        QStringLiteral("Zephorin file|File extension .zpd does not exist."),
                        QStringLiteral("|Missing file type."),
                        QStringLiteral("Zephorin backup file|File extension .zpk does not exist."),
                        QStringLiteral("|Missing file type."),
                        QStringLiteral("Zephorin symbol file|File extension .zsy does not exist."),
                        QStringLiteral("|Missing file type."),
                    }));
  EXPECT_TRUE(RepairEnabled());
  // Problem messages are numbered from 0. An index past the last problem, or a negative one, gives
  // an empty string.
  EXPECT_EQ(g_fileTypes[0].GetFileTypeMessage(1), QStringLiteral("Missing file type."));
  EXPECT_TRUE(g_fileTypes[0].GetFileTypeMessage(2).isEmpty());
  EXPECT_TRUE(g_fileTypes[0].GetFileTypeMessage(-1).isEmpty());
}

TEST_F(FileTypesTest, AfterTheRepairEveryTypeIsOkAndTheRepairIsOffered) {
  Page();
  auto* repair = qobject_cast<QPushButton*>(m_page->GetDlgItem(kIdcRepairFileTypes));
  ASSERT_NE(repair, nullptr);
  // One click repairs all three types and checks them again. The table then shows OK for each, and
  // the button turns off without any message box.
  repair->click();
  EXPECT_EQ(Rows(), (QStringList{QStringLiteral("Zephorin file|OK"),
                                 QStringLiteral("Zephorin backup file|OK"),
                                 QStringLiteral("Zephorin symbol file|OK")}));
  EXPECT_FALSE(RepairEnabled());
  EXPECT_TRUE(m_presenter.shown().empty());
  // The desktop opens the three types with the program.
  QFile desktop(GetFileTypeDesktopPath());
  ASSERT_TRUE(desktop.open(QIODevice::ReadOnly));
  const QString entry = QString::fromUtf8(desktop.readAll());
  // The Exec line holds the bare program path followed by %f for the opened file.
  EXPECT_TRUE(entry.contains(QStringLiteral("\nExec=/opt/zeph/bin/zephorin %f\n")));
  EXPECT_TRUE(entry.contains(
      QStringLiteral("MimeType=application/x-zephorin-drawing;application/x-zephorin-backup;"
                     "application/x-zephorin-symbols;")));
  EXPECT_FALSE(MakeFileTypeIcon(g_fileTypes[2]).isEmpty());
  // Where the desktop's own tools are installed, they name our type for a drawing.
  if (!QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty()) {
    QFile globs(m_data.path() + QStringLiteral("/mime/globs2"));
    ASSERT_TRUE(globs.open(QIODevice::ReadOnly));
    EXPECT_TRUE(globs.readAll().contains("application/x-zephorin-drawing:*.zpd"));
  }
  const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
  if (!query.isEmpty()) {
    const QString drawing = m_data.path() + QStringLiteral("/lesson.zpd");
    Write(drawing, "drawing");
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Pointing XDG_DATA_HOME at the test folder makes xdg-mime look up the registration just
    // written instead of the user's own.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_data.path());
    process.setProcessEnvironment(environment);
    process.start(query, {QStringLiteral("query"), QStringLiteral("filetype"), drawing});
    // Allows the external query up to 20 seconds before the test fails.
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()).trimmed(),
              QStringLiteral("application/x-zephorin-drawing"));
  }
}

TEST_F(FileTypesTest, TheProgramPathIsQuotedOnlyWhenTheDesktopEntryFormatAsks) {
  // A path with a character the format reserves is one quoted argument, whose '"', '`', '$'
  // and '\' take a backslash; any other path stands bare, as generic launchers take the first
  // word as it is. '%' is doubled in both; the string value's own escaping then doubles every
  // backslash again.
  struct Case {
    const char* name;
    QString path;
    QString exec;
  };
  // Traced example: the backslash case is quoted because of the reserved character, and its
  // backslash gains a backslash, making two. The string value's escaping then doubles each of
  // those, making the four shown. The line-break case ends up as the two characters backslash and
  // n.
  const Case cases[] = {
      {"a plain path", QStringLiteral("/opt/zeph/zephorin"),
       QStringLiteral(R"(Exec=/opt/zeph/zephorin %f)")},
      {"letters beyond ASCII, '-', '+' and '.'", QStringLiteral("/opt/Zéph-2.0+/zephorin"),
       QStringLiteral(R"(Exec=/opt/Zéph-2.0+/zephorin %f)")},
      {"a percent sign", QStringLiteral("/opt/100%/zephorin"),
       QStringLiteral(R"(Exec=/opt/100%%/zephorin %f)")},
      {"a blank", QStringLiteral("/opt/my zeph/zephorin"),
       QStringLiteral(R"(Exec="/opt/my zeph/zephorin" %f)")},
      {"a blank and a percent sign", QStringLiteral("/opt/my 100%/zephorin"),
       QStringLiteral(R"(Exec="/opt/my 100%%/zephorin" %f)")},
      {"a backslash", QStringLiteral(R"(/opt/a\b/zephorin)"),
       QStringLiteral(R"(Exec="/opt/a\\\\b/zephorin" %f)")},
      {"a double quote", QStringLiteral(R"(/opt/a"b/zephorin)"),
       QStringLiteral(R"(Exec="/opt/a\\"b/zephorin" %f)")},
      {"a dollar and a backquote", QStringLiteral("/opt/$a`b/zephorin"),
       QStringLiteral(R"(Exec="/opt/\\$a\\`b/zephorin" %f)")},
      {"a line break", QStringLiteral("/opt/a\nb/zephorin"),
       QStringLiteral(R"(Exec="/opt/a\nb/zephorin" %f)")},
      {"a tilde", QStringLiteral("/home/~pupil/zephorin"),
       QStringLiteral(R"(Exec="/home/~pupil/zephorin" %f)")},
      {"parentheses", QStringLiteral("/opt/zeph (2)/zephorin"),
       QStringLiteral(R"(Exec="/opt/zeph (2)/zephorin" %f)")},
      {"a single quote", QStringLiteral("/opt/pupil's/zephorin"),
       QStringLiteral(R"(Exec="/opt/pupil's/zephorin" %f)")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Lines are compared whole, so the Exec line must match exactly. On failure, all lines are
    // printed joined by '|'.
    const QStringList lines = MakeDesktopEntry(c.path).split(u'\n');
    EXPECT_TRUE(lines.contains(c.exec)) << lines.join(u'|').toStdString();
  }
  // The check finds the entry it wrote right, whatever the path holds.
  for (const QString& path : {QStringLiteral("/opt/100% \"sure\" $HOME `x` a\\b/zephorin"),
                              QStringLiteral("/opt/100%/zephorin")}) {
    g_programPath = path;
    RepairAll();
    for (CFileTypeInfo& type : g_fileTypes) EXPECT_EQ(CheckFileType(type, g_programPath), 0);
  }
}

TEST_F(FileTypesTest, AnEntryOfTheOldQuotedFormIsAProblemThatThePageRepairs) {
  RepairAll();
  QFile file(GetFileTypeDesktopPath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The entry written by the repair is read in full so its bare Exec line can be swapped for a
  // quoted one.
  QString entry = QString::fromUtf8(file.readAll());
  // Closed so the same path can be rewritten and later opened again for reading.
  file.close();
  const QString bare = QStringLiteral("\nExec=/opt/zeph/bin/zephorin %f\n");
  const QString quoted = QStringLiteral("\nExec=\"/opt/zeph/bin/zephorin\" %f\n");
  ASSERT_TRUE(entry.contains(bare));
  entry.replace(bare, quoted);
  Write(GetFileTypeDesktopPath(), entry.toUtf8());
  // The generic launchers cannot start a path needing no quotes that is quoted: the page
  // shows the problem for every type and offers the repair, which writes the entry bare.
  Page();
  const QString problem = QStringLiteral("Unexpected program link for this file type.");
  // The check finds each type's program link unexpected, and that is its only problem.
  EXPECT_EQ(Rows(), (QStringList{QStringLiteral("Zephorin file|") + problem,
                                 QStringLiteral("Zephorin backup file|") + problem,
                                 QStringLiteral("Zephorin symbol file|") + problem}));
  ASSERT_TRUE(RepairEnabled());
  qobject_cast<QPushButton*>(m_page->GetDlgItem(kIdcRepairFileTypes))->click();
  EXPECT_EQ(Rows(), (QStringList{QStringLiteral("Zephorin file|OK"),
                                 QStringLiteral("Zephorin backup file|OK"),
                                 QStringLiteral("Zephorin symbol file|OK")}));
  EXPECT_FALSE(RepairEnabled());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(bare));
  file.close();
  // Quoted in another way, or naming another program, it is a problem too.
  Write(GetFileTypeDesktopPath(),
        QString(entry).replace(quoted, QStringLiteral("\nExec='/opt/zeph/bin/zephorin' %f\n")).toUtf8());
  // A single-quoted path also counts as one problem for the first type.
  EXPECT_EQ(CheckFileType(g_fileTypes[0], g_programPath), 1);
  Write(GetFileTypeDesktopPath(),
        QString(entry).replace(quoted, QStringLiteral("\nExec=\"/opt/zeph/bin/other\" %f\n")).toUtf8());
  EXPECT_EQ(CheckFileType(g_fileTypes[0], g_programPath), 1);
  // The repair writes the bare form.
  RepairAll();
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(bare));
}

TEST_F(FileTypesTest, ADamagedEntryIsFoundAndRepaired) {
  struct Case {
    const char* name;
    int type;
    std::function<void()> damage;
    QStringList problems;
  };
  // Gives the path of the mime package file of type number type.
  const auto package = [](int type) { return GetMimePackagePath(g_fileTypes[type]); };
  const Case cases[] = {
      {"icon replaced",
       0,
       [] { Write(GetFileTypeIconPath(g_fileTypes[0]), "<svg/>"); },
       {QStringLiteral("Unexpected icon for this file type.")}},
      {"package gone",
       2,
       [&] { QFile::remove(package(2)); },
       {QStringLiteral("File extension .zsy does not exist."),
        QStringLiteral("Missing file type.")}},
      {"package unreadable",
       1,
       [&] { Write(package(1), "<mime-info><mime-type"); },
       {QStringLiteral("File extension .zpk cannot be read."),
        QStringLiteral("Missing file type.")}},
      {"extension taken over",
       0,
       [&] {
         Write(package(0),
               "<mime-info><mime-type type=\"text/x-other\"><glob pattern=\"*.zpd\"/>"
               "</mime-type></mime-info>");
       },
       {QStringLiteral("File extension .zpd is being used by a different program."),
        QStringLiteral("Missing file type.")}},
      {"program moved",
       1,
       [] {
         // An entry made for a different program path counts as an unexpected link.
         Write(GetFileTypeDesktopPath(),
               MakeDesktopEntry(QStringLiteral("/usr/games/other")).toUtf8());
       },
       {QStringLiteral("Unexpected program link for this file type.")}},
      {"link gone",
       2,
       [] { QFile::remove(GetFileTypeDesktopPath()); },
       {QStringLiteral("Missing program link for this file type.")}},
  };
  for (const Case& c : cases) {
    // Every case starts from a full repair, so the damage done next is the only problem present.
    RepairAll();
    c.damage();
    CFileTypeInfo& type = g_fileTypes[static_cast<std::size_t>(c.type)];
    // The number of problems the check returns must equal the number of messages the case lists,
    // and the messages must come in that order.
    ASSERT_EQ(CheckFileType(type, g_programPath), c.problems.size()) << c.name;
    for (int i = 0; i < type.GetProblemCount(); ++i) {
      EXPECT_EQ(type.GetFileTypeMessage(i), c.problems[i]) << c.name;
    }
    Page();
    EXPECT_TRUE(RepairEnabled()) << c.name;
    // OnRepair is called directly instead of through the button. It must leave nothing to repair
    // and disable the button.
    m_page->OnRepair();
    EXPECT_FALSE(RepairEnabled()) << c.name;
    EXPECT_EQ(CheckFileType(type, g_programPath), 0) << c.name;
  }
}

// What a mime package folder declares: per type its comment, icon name and globs.
QMap<QString, QStringList> DeclaredTypes(const QString& packages) {
  QMap<QString, QStringList> types;
  const QStringList files = QDir(packages).entryList({QStringLiteral("*.xml")}, QDir::Files);
  for (const QString& name : files) {
    QFile file(QDir(packages).filePath(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    QXmlStreamReader reader(&file);
    QString current;
    while (!reader.atEnd()) {
      // Only start elements are acted on; text, end tags and the rest are skipped.
      if (reader.readNext() != QXmlStreamReader::StartElement) continue;
      const auto attribute = [&](const char* key) {
        return reader.attributes().value(QLatin1String(key)).toString();
      };
      if (reader.name() == QLatin1String("mime-type")) {
        current = attribute("type");
        // operator[] adds the type with an empty list, so a type with no comment, icon or glob
        // still appears. Elements found before any mime-type are filed under an empty key.
        types[current];
      } else if (reader.name() == QLatin1String("comment")) {
        types[current] << QStringLiteral("comment ") + reader.readElementText();
      } else if (reader.name() == QLatin1String("icon")) {
        types[current] << QStringLiteral("icon ") + attribute("name");
      } else if (reader.name() == QLatin1String("glob")) {
        types[current] << QStringLiteral("glob ") + attribute("pattern");
      }
    }
    // A file whose XML breaks off or is malformed fails the test for that file name.
    EXPECT_FALSE(reader.hasError()) << name.toStdString();
  }
  return types;
}

// The files the install puts below share/, written by its own tool into a folder of the test's.
class InstalledFileTypesTest : public FileTypesTest {
 protected:
  // Runs the install tool once per test: it writes the share tree for the installed program path,
  // with a release version and date.
  void SetUp() override {
    FileTypesTest::SetUp();
    ASSERT_TRUE(m_share.isValid());
    RunTool({QStringLiteral("write"), m_share.path(), kInstalled, QStringLiteral("3.36"),
             QStringLiteral("2026-12-12")});
  }
  // Fails unless the tool finishes within 60 seconds with the expected exit code. Its error output
  // is printed on a mismatch.
  static void RunTool(const QStringList& arguments, int exitCode = 0) {
    QProcess tool;
    tool.start(QStringLiteral(ZEPH_DESKTOPFILES_TOOL), arguments);
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), exitCode) << tool.readAllStandardError().toStdString();
  }
  QString Share(const QString& file) const { return m_share.path() + u'/' + file; }

  const QString kInstalled = QStringLiteral("/usr/bin/zephorin");
  QTemporaryDir m_share;
};

TEST_F(InstalledFileTypesTest, TheInstallDeclaresWhatTheUsersRegistrationDeclares) {
  RepairAll();
  // Compares the install's packages with those the per-user repair writes, type by type, including
  // each comment, icon name and glob.
  const QMap<QString, QStringList> user = DeclaredTypes(m_data.path() + "/mime/packages");
  const QMap<QString, QStringList> installed = DeclaredTypes(Share("mime/packages"));
  EXPECT_EQ(installed, user);
  // Every type of the program, with its extension and name.
  ASSERT_EQ(installed.size(), 3);
  for (const CFileTypeInfo& type : g_fileTypes) {
    const QStringList declared = installed.value(type.GetMimeType());
    // Each program type must declare its own extension as a glob and its display name as the
    // comment.
    EXPECT_TRUE(declared.contains("glob *" + type.GetExtension()))
        << declared.join(',').toStdString();
    EXPECT_TRUE(declared.contains("comment " + type.GetFileTypeName()));
  }
  // The icons the packages name, and the desktop entry's, are installed.
  for (const auto& declared : installed) {
    for (const QString& line : declared) {
      if (line.startsWith("icon ")) {
        // Each icon name a package gives must have a scalable SVG installed under hicolor's
        // mimetypes folder.
        EXPECT_TRUE(
            QFile::exists(Share("icons/hicolor/scalable/mimetypes/" + line.mid(5) + ".svg")))
            << line.toStdString();
      }
    }
  }
  EXPECT_TRUE(QFile::exists(Share("icons/hicolor/scalable/apps/org.zephorin.Zephorin.svg")));
  // The software centre's metadata names the release it was given.
  QFile metainfo(Share("metainfo/org.zephorin.Zephorin.metainfo.xml"));
  ASSERT_TRUE(metainfo.open(QIODevice::ReadOnly));
  EXPECT_TRUE(metainfo.readAll().contains(
      "  <releases>\n    <release version=\"3.36\" date=\"2026-12-12\"/>\n  </releases>\n"));
  // The two desktop entries differ only in the program they start.
  QFile entry(Share("applications/org.zephorin.Zephorin.desktop"));
  ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
  // The installed entry is exactly what MakeDesktopEntry makes for the installed path, so the two
  // entries can differ only in the path given.
  EXPECT_EQ(QString::fromUtf8(entry.readAll()), MakeDesktopEntry(kInstalled));
  const QStringList lines = MakeDesktopEntry(kInstalled).split(u'\n');
  for (const char* line : {"Exec=/usr/bin/zephorin %f", "TryExec=/usr/bin/zephorin",
                           "Icon=org.zephorin.Zephorin", "StartupWMClass=Zephorin"}) {
    EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << line;
  }
}

TEST_F(InstalledFileTypesTest, AReleaseWithoutAVersionOrADateIsRefused) {
  // Covers an empty version, a date not in the numeric year-month-day form, and a date with month
  // 13.
  for (const QStringList& release : {QStringList{QString(), QStringLiteral("2026-12-12")},
                                     QStringList{QStringLiteral("3.36"), QStringLiteral("12 Dec")},
                                     QStringList{QStringLiteral("3.36"), QStringLiteral("2026-13-01")}}) {
    QTemporaryDir share;
    // The tool must exit with code 2 and write no metadata file for a rejected release.
    RunTool(QStringList{QStringLiteral("write"), share.path(), kInstalled} + release, 2);
    EXPECT_FALSE(QFile::exists(share.path() + "/metainfo/org.zephorin.Zephorin.metainfo.xml"));
  }
}

TEST_F(InstalledFileTypesTest, TheIconsComeInEveryPixelSizeDesktopsLookFor) {
  RunTool({QStringLiteral("icons"), m_share.path()});
  // Reads the PNG for one size, context and name. It must have that exact pixel size, a clear
  // corner pixel and a visible centre pixel.
  const auto expectIcon = [&](int size, const QString& context, const QString& name) {
    const QString path = Share(QStringLiteral("icons/hicolor/%1x%1/%2/%3.png")
                                   .arg(size)
                                   .arg(context, name));
    const QImage icon(path);
    ASSERT_FALSE(icon.isNull()) << path.toStdString();
    EXPECT_EQ(icon.size(), QSize(size, size)) << path.toStdString();
    // Drawn, on a transparent ground: the corner is clear, the middle is not.
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << path.toStdString();
    EXPECT_GT(qAlpha(icon.pixel(size / 2, size / 2)), 0) << path.toStdString();
  };
  // The application icon comes in seven sizes, each file type's icon in five.
  for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
    expectIcon(size, QStringLiteral("apps"), QStringLiteral("org.zephorin.Zephorin"));
  }
  for (const CFileTypeInfo& type : g_fileTypes) {
    for (const int size : {16, 24, 32, 48, 64}) {
      // An icon name is the mime type with its '/' replaced by '-', so "a/b" becomes "a-b".
      expectIcon(size, QStringLiteral("mimetypes"), QString(type.GetMimeType()).replace(u'/', u'-'));
    }
  }
}

TEST_F(InstalledFileTypesTest, AnInstallChecksRightAndTheUsersRegistrationShadowsIt) {
  // Adds the share tree as a system folder that the check also searches, below the user's data
  // folder.
  g_fileTypeSystemFolders = {m_share.path()};
  // The installed program finds the installed registration right.
  for (CFileTypeInfo& type : g_fileTypes) {
    // Nothing is registered per user yet, so the check relies only on the install and finds no
    // problem for the installed path.
    EXPECT_EQ(CheckFileType(type, kInstalled), 0) << type.GetFileTypeMessage(0).toStdString();
  }
  // Another copy of the program (one run from its build tree) is not the one it starts.
  for (CFileTypeInfo& type : g_fileTypes) {
    // The same install checked against the fixture's program path gives exactly one problem per
    // type: the link starts another program.
    ASSERT_EQ(CheckFileType(type, g_programPath), 1);
    EXPECT_EQ(type.GetFileTypeMessage(0), "Unexpected program link for this file type.");
  }
  // Its repair writes the user's entry under the same name, replacing the old per-user one.
  QDir().mkpath(m_data.path() + "/applications");
  const QString old = m_data.path() + "/applications/zephorin.desktop";
  // An entry under the older per-user file name, which the repair has to remove.
  Write(old, "[Desktop Entry]\nType=Application\nName=Zephorin\nExec=/old/zephorin %f\n");
  RepairAll();
  EXPECT_FALSE(QFile::exists(old));
  // After the repair the user's applications folder holds only the entry named like the installed
  // one.
  EXPECT_EQ(QDir(m_data.path() + "/applications").entryList({"*.desktop"}),
            QStringList{"org.zephorin.Zephorin.desktop"});
  for (CFileTypeInfo& type : g_fileTypes) EXPECT_EQ(CheckFileType(type, g_programPath), 0);
  // What the user's folder holds wins over the install: a damaged user's icon is found.
  Write(GetFileTypeIconPath(g_fileTypes[0]), "<svg/>");
  ASSERT_EQ(CheckFileType(g_fileTypes[0], g_programPath), 1);
  EXPECT_EQ(g_fileTypes[0].GetFileTypeMessage(0), "Unexpected icon for this file type.");
  // and so does the user's compiled glob list naming another type for the extension.
  QDir().mkpath(m_data.path() + "/mime");
  // A compiled glob line of the form weight:type:pattern that gives the backup extension to
  // another type.
  Write(m_data.path() + "/mime/globs2", "50:text/x-other:*.zpk\n");
  ASSERT_EQ(CheckFileType(g_fileTypes[1], g_programPath), 1);
  EXPECT_EQ(g_fileTypes[1].GetFileTypeMessage(0),
            "File extension .zpk is being used by a different program.");
}

TEST_F(FileTypesTest, AReadOnlyPageNeverOffersTheRepair) {
  m_page = std::make_unique<CCheckFileTypesPage>();
  // Read-only is set before InitialiseOnce, which builds the table and the button.
  m_page->SetReadOnly(1);
  m_page->InitialiseOnce();
  // The check still lists all six problem rows; only the repair is withheld.
  EXPECT_EQ(Rows().size(), 6);
  EXPECT_FALSE(RepairEnabled());
}

TEST_F(FileTypesTest, AFolderThatCannotBeWrittenGivesMessage80Once) {
  // A data folder below a plain file can never be made, even by root.
  const QString file = m_data.path() + QStringLiteral("/plain");
  Write(file, "x");
  // The data folder is placed under a regular file, so creating it always fails.
  g_fileTypeDataFolder = file + QStringLiteral("/data");
  Page();
  m_page->OnRepair();
  // The first failing type shows one message and the repair stops there, without trying the other
  // two.
  ASSERT_EQ(m_presenter.shown().size(), 1u) << "the other types are not tried";
  EXPECT_EQ(m_presenter.shown()[0].text,
            QStringLiteral("Sorry - you cannot change these settings\n"
                           "unless you are logged on as an Administrator."));
  // The button stays enabled because nothing was repaired, and a direct repair of the first type
  // returns 0.
  EXPECT_TRUE(RepairEnabled());
  EXPECT_EQ(RepairFileType(g_fileTypes[0], g_programPath), 0);
}

TEST_F(FileTypesTest, WithoutTheProgramsPathNothingIsListedOrWritten) {
  // With no program path the check lists no rows, and the repair writes no desktop entry.
  g_programPath.clear();
  Page();
  EXPECT_EQ(Rows().size(), 0);
  m_page->OnRepair();
  EXPECT_FALSE(QFile::exists(GetFileTypeDesktopPath()));
  ExpectGlitch(23303, 1);
}

}  // namespace
}  // namespace zeph::testing
