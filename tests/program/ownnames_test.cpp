// Saving and opening in the running program touch nothing of the user's beside the drawing: a
// file whose name only begins like the save's own temporaries stays, while a temporary that a
// killed save left is removed.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "program/program_fixture.h"

namespace zeph::testing {
namespace {

class OwnNamesTest : public ProgramTest {
 protected:
  QString PathOf(const char* name) const { return m_folder.filePath(QString::fromLatin1(name)); }
  void Put(const char* name, const QByteArray& bytes) {
    QFile file(PathOf(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }
  static QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }

  QTemporaryDir m_folder;
};

TEST_F(OwnNamesTest, SavingAndOpeningLeaveTheUsersFilesThatBeginLikeATemporary) {
  ASSERT_TRUE(m_folder.isValid());
  const char* notes = ".~zephyr notes.txt";
  const char* killedSave = ".~zeph1.k1ll3d";
  Put(notes, "the user's notes");
  Put(killedSave, "half a drawing");
  StartProgram();
  CreateDrawing();
  DrawLine({100, 100}, {300, 100});

  const QString path = PathOf("plan.zpd");
  m_person.Expect(QStringLiteral("the file's name"),
                  [path](QWidget& window) { ChooseFile(window, path); });
  KeyOnFocus(Qt::Key_S, Qt::ControlModifier);
  Settle(50);
  ASSERT_TRUE(QFile::exists(path));
  EXPECT_EQ(Bytes(PathOf(notes)), QByteArray("the user's notes"));
  EXPECT_FALSE(QFile::exists(PathOf(killedSave)));

  // Saved again over the drawing, which now has a backup; then opened afresh.
  Put(killedSave, "half a drawing");
  DrawLine({100, 200}, {300, 200});
  KeyOnFocus(Qt::Key_S, Qt::ControlModifier);
  Settle(50);
  EXPECT_EQ(Bytes(PathOf(notes)), QByteArray("the user's notes"));
  EXPECT_FALSE(QFile::exists(PathOf(killedSave)));
  Put(killedSave, "half a drawing");
  m_person.Expect(QStringLiteral("the file to open"),
                  [path](QWidget& window) { ChooseFile(window, path); });
  KeyOnFocus(Qt::Key_O, Qt::ControlModifier);
  Settle(50);
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(Bytes(PathOf(notes)), QByteArray("the user's notes"));
  EXPECT_FALSE(QFile::exists(PathOf(killedSave)));
  QStringList entries = QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  entries.sort();
  EXPECT_EQ(entries,
            (QStringList{QStringLiteral(".~zephyr notes.txt"), QStringLiteral("plan.zpd")}));
  EXPECT_TRUE(QFile::exists(m_folder.filePath(QStringLiteral("Backup/Backup of plan.zpd"))));
}

}  // namespace
}  // namespace zeph::testing
