// What the conversion of old hatches makes of every old drawing the tests and the fuzz targets
// keep, of old room plans and of random old drawings, item by item, against the golden files
// under data/golden/legacyconvert: a faster search for the items and handles near a hatch
// must not change a single converted item, nor their order, nor what the user is told.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <random>
#include <string>

#include "common/golden.h"
#include "drawingfile_fixture.h"
#include "legacyplans.h"
#include "legacyrandom.h"
#include "support/log.h"

namespace {

const QString kGoldenFolder = QStringLiteral("legacyconvert");

class LegacyResultTest : public DrawingFileTest {
 protected:
  void SetUp() override {
    DrawingFileTest::SetUp();
    // Hatches left as lines are counted for the user.
    SetOptionFlag(kOptionWarnHatchConversionFailure, 1);
  }

  // The drawing as it stands, what the user was shown and the glitches reported.
  std::string Result(const std::string& name, const CZephDoc& doc) {
    std::string s = "== " + name + "\n" + DumpDrawing(doc);
    for (const zeph::ScriptedPresenter::Shown& shown : presenter.shown()) {
      s += "shown: " + shown.text.toStdString() + "\n";
    }
    s += "glitches " + std::to_string(g_glitchCount - m_glitches) + "\n";
    presenter.Clear();
    m_glitches = g_glitchCount;
    return s;
  }

  std::string Read(const std::string& name, const QString& path, int mode = kReadOpen) {
    CZephDoc doc;
    presenter.Clear();
    m_glitches = g_glitchCount;
    doc.ReadDrawingFile(path, mode);
    return Result(name, doc) + "status " + std::to_string(g_fileStatus) + "\n";
  }

  static QByteArray Bytes(const QString& path) { return FileBytes(path); }

  int m_glitches = 0;
};

QStringList FilesOf(const QString& folder) {
  QStringList paths;
  for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name)) {
    paths << QDir(folder).filePath(name);
  }
  return paths;
}

QString FuzzCorpus(const char* target) {
  return QStringLiteral(ZEPH_TEST_DATA_DIR "/../../fuzz/corpus/") + QString::fromLatin1(target);
}

// Items of several kinds scattered over the random hatches' area, for the ends to meet.
void AddScatteredItems(CZephDoc& doc, unsigned seed) {
  std::mt19937 random(seed);
  const auto at = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  for (int i = 0; i < 12; ++i) {
    const int x = at(-220000, 280000);
    const int y = at(-220000, 280000);
    DrawItemPtr item;
    switch (i % 4) {
      case 0:
        item = CreateItem(kItemCircle);
        item->SetCentre(x, y);
        item->SetRadius(at(500, 30000));
        break;
      case 1: {
        // Each draw its own statement: the order a call's arguments are worked out in is the
        // compiler's, and the golden files keep the drawings these draws made.
        item = CreateItem(kItemEllipse);
        item->SetCentre(x, y);
        const int b = at(500, 30000);
        const int a = at(500, 30000);
        item->SetSemiAxes(a, b);
        item->SetRotation(at(0, 3000) / 1000.0);
        break;
      }
      case 2: {
        item = CreateItem(kItemArc);
        item->SetStart(x, y);
        const int dy = at(-40000, 40000);
        const int dx = at(1000, 40000);
        item->SetEnd(x + dx, y + dy);
        item->SetAngle(at(1, 5) * 0.5);
        item->Recalculate();
        break;
      }
      default: {
        const int dy = at(-40000, 40000);
        const int dx = at(-40000, 40000);
        item = MakeLine(x, y, x + dx, y + dy);
        break;
      }
    }
    doc.AddItem(item);
  }
}

TEST_F(LegacyResultTest, StoredOldDrawingsConvertAsBefore) {
  std::string made;
  for (const QString& path : FilesOf(FixturePath("legacy"))) {
    made += Read(QFileInfo(path).fileName().toStdString(), path);
  }
  // The fuzz targets' seeds: the drawing files whole, the segment records in an old drawing
  // of their own, as the targets write them.
  for (const QString& path : FilesOf(FuzzCorpus("fuzz_drawingfile"))) {
    made += Read("fuzz_drawingfile/" + QFileInfo(path).fileName().toStdString(), path);
  }
  for (const QString& path : FilesOf(FuzzCorpus("fuzz_legacyconvert"))) {
    const QByteArray data = Bytes(path);
    ASSERT_GE(data.size(), 2);
    const int count = static_cast<unsigned char>(data[0]) | static_cast<unsigned char>(data[1])
                                                                << 8;
    const QByteArray file = "Zephorin3\r\n" + QByteArray::number(count) +
                            "\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n1\r\n-1\r\n" + data.mid(2);
    made += Read("fuzz_legacyconvert/" + QFileInfo(path).fileName().toStdString(),
                 Put(QStringLiteral("seed.zpd"), file));
  }
  EXPECT_TRUE(zeph::testing::MatchesGolden(kGoldenFolder, QStringLiteral("stored.txt"),
                                           QByteArray::fromStdString(made)));
}

TEST_F(LegacyResultTest, OldRoomPlansConvertAsBefore) {
  std::string made;
  for (const int records : {100, 400}) {
    const QString path = Put(QStringLiteral("plan.zpd"), legacyplans::OldHatchedPlan(records));
    made += Read("plan " + std::to_string(records), path);
  }
  const QString path = Put(QStringLiteral("plan.zpd"), legacyplans::OldHatchedPlan(60));
  made += Read("plan as a symbol library", path, kReadSymbolLibrary);
  // Inserted into a drawing that has fills: the new fills join them at the front of the list.
  CZephDoc doc;
  presenter.Clear();
  CRandomDrawing random(5);
  for (int i = 0; i < 40; ++i) {
    DrawItemPtr item = random.Item(i % 3 == 0 ? kItemFill : (i % 3 == 1 ? kItemLine : kItemCircle));
    doc.AddItem(item);
  }
  m_glitches = g_glitchCount;
  doc.ReadDrawingFile(path, kReadInsert);
  made += Result("plan inserted", doc);
  EXPECT_TRUE(zeph::testing::MatchesGolden(kGoldenFolder, QStringLiteral("plans.txt"),
                                           QByteArray::fromStdString(made)));
}

TEST_F(LegacyResultTest, RandomOldDrawingsConvertAsBefore) {
  // Walls mostly there, mostly missing (loose ends bridged), and among other items.
  std::string made;
  for (const int kept : {9, 3}) {
    for (unsigned seed = 1; seed <= 30; ++seed) {
      CZephDoc doc;
      presenter.Clear();
      m_glitches = g_glitchCount;
      AddRandomOldHatches(doc, seed, kept);
      if (kept == 3 && seed % 2 == 0) AddScatteredItems(doc, seed);
      doc.ConvertLegacySegments();
      made += Result("walls " + std::to_string(kept) + " seed " + std::to_string(seed), doc);
    }
  }
  EXPECT_TRUE(zeph::testing::MatchesGolden(kGoldenFolder, QStringLiteral("random.txt"),
                                           QByteArray::fromStdString(made)));
}

}  // namespace

namespace {

// Plans near the item list's limit. In the first all fills fit once the temporary lines are
// gone; in the second not even the temporary lines fit: the conversion ends (it went round
// the same hatch for ever once its lines were refused), the user is told that memory ran out
// and that hatches were not converted, and what the list took is whole.
TEST_F(LegacyResultTest, PlanNearTheListsLimitEndsWithWhatFits) {
  CZephDoc::SetItemListLimitForTest(kItemListFirstCapacity);
  const struct {
    int rooms;
    bool whole;
  } cases[] = {{150, true}, {200, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rooms);
    CZephDoc doc;
    presenter.Clear();
    const int glitches = g_glitchCount;
    const QByteArray plan = legacyplans::OldHatchedPlan(2 * c.rooms);
    ASSERT_EQ(doc.ReadDrawingFile(Put(QStringLiteral("plan.zpd"), plan), kReadOpen), 1);
    int fills = 0;
    for (int i = 0; i < doc.GetItemCount(); ++i) {
      const CDrawItem* item = doc.GetItem(i);
      EXPECT_TRUE(item->IsValid());
      EXPECT_NE(item->GetObjectNumber(), kObjectNumberConversion);
      fills += item->GetType() == kItemFill ? 1 : 0;
    }
    int memory = 0;
    int counted = 0;
    for (const auto& shown : presenter.shown()) {
      memory += shown.text.startsWith(QStringLiteral("There is not enough memory")) ? 1 : 0;
      counted += shown.text.startsWith(QStringLiteral("Sorry")) ? 1 : 0;
    }
    if (c.whole) {
      EXPECT_EQ(fills, c.rooms);
      EXPECT_TRUE(presenter.shown().empty());
    } else {
      EXPECT_GT(fills, 0);
      EXPECT_LT(fills, c.rooms);
      EXPECT_GE(memory, 1);
      EXPECT_LE(memory, 2);
      EXPECT_EQ(counted, 1);
    }
    EXPECT_EQ(g_glitchCount, glitches);
  }
}

}  // namespace
