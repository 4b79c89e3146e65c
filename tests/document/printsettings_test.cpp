/*
 * Tests CPrintSettings, a record of sixteen print values: its constructor values, its loading from
 * and storing to the program options, the change answers of its setters, and its writing to and
 * reading from a text file. Each test builds records through the setters or LoadFromOptions and
 * compares them whole through Dump, so a wrong field shows by name. The fixture gives every test
 * its own temporary folder for the file tests. Options and the file status are globals, so each
 * test relies on the reset before it, and a test that reads several files resets the file status
 * itself.
 */
#include "document/printsettings.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <limits>

#include "support/filestatus.h"
#include "support/fontspec.h"
#include "support/log.h"
#include "support/options.h"
#include "support/textfile.h"
#include "common/statereset.h"

namespace {

// SetUp and TearDown both call ResetThroughDocument, so options one test sets (as
// LoadFromOptionsTakesEachFieldFromItsOwnOption does) are not expected to reach the option
// defaults another test reads.
class PrintSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Stops the test before any path in an invalid folder is handed out.
    ASSERT_TRUE(m_dir.isValid());
    ResetThroughDocument();
  }
  void TearDown() override { ResetThroughDocument(); }

  // Files named here live in m_dir and go with it when the fixture is destroyed.
  QString PathOf(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

  // Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning
  // void; a failed open is reported, and the caller's own ASSERT on opening the path then stops
  // the test.
  QString WriteBytes(const QByteArray& bytes, const char* name) const {
    const QString path = PathOf(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }

  // Reads raw bytes, so the line ends and the UTF-8 of a face name are compared exactly as
  // written.
  static QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  }

 private:
  QTemporaryDir m_dir;
};

// The sixteen values in their order, one line each (the font on one line with its width), so
// that two records compare as wholes and a difference names its field.
QString Dump(const CPrintSettings& s) {
  // Margins print with 17 significant digits, enough to tell any two doubles apart: 2.54 shows as
  // 2.54, but 3.1 shows as 3.1000000000000001. The font line ends with the face flag, so a missing
  // face and a face literally named "(none)" differ.
  const CFontSpec& f = s.GetFooterFont();
  QStringList lines;
  lines << QStringLiteral("landscape %1").arg(s.GetLandscape())
        << QStringLiteral("left %1").arg(s.GetLeftMargin(), 0, 'g', 17)
        << QStringLiteral("top %1").arg(s.GetTopMargin(), 0, 'g', 17)
        << QStringLiteral("right %1").arg(s.GetRightMargin(), 0, 'g', 17)
        << QStringLiteral("bottom %1").arg(s.GetBottomMargin(), 0, 'g', 17)
        << QStringLiteral("footer %1").arg(s.GetFooterMargin(), 0, 'g', 17)
        << QStringLiteral("multi-page %1").arg(s.GetMultiPageMargin(), 0, 'g', 17)
        << QStringLiteral("across %1").arg(s.GetPageHorizontal())
        << QStringLiteral("down %1").arg(s.GetPageVertical())
        << QStringLiteral("font %1|%2|%3|%4|%5|%6")
               .arg(f.HasFaceName() ? f.GetFaceName() : QStringLiteral("(none)"))
               .arg(f.GetSize())
               .arg(f.GetWidthPercent())
               .arg(f.IsBold())
               .arg(f.IsItalic())
               .arg(f.HasFaceName() ? 1 : 0)
        << QStringLiteral("scale %1").arg(s.GetPrintScale())
        << QStringLiteral("name %1").arg(s.GetPrintName())
        << QStringLiteral("filename %1").arg(s.GetPrintFilename())
        << QStringLiteral("date %1").arg(s.GetPrintDate())
        << QStringLiteral("time %1").arg(s.GetPrintTime())
        << QStringLiteral("alignment %1").arg(s.GetFooterAlignment());
  return lines.join(QLatin1Char('\n'));
}

// The width percent is not passed; the dumps in these tests show it as 100.
CFontSpec Font(const char* face, std::int16_t size, bool bold, bool italic) {
  CFontSpec font;
  font.Set(QString::fromUtf8(face), size, bold, italic);
  return font;
}

// Every field away from both the constructor's values and the option defaults.
CPrintSettings Unusual() {
  // Starts from the constructor values and then sets each field through its setter.
  CPrintSettings s;
  s.SetLandscape(1);
  s.SetLeftMargin(2.54);
  s.SetTopMargin(0.1);
  // 1/3 needs more than the 15 significant digits the file keeps, so it reads back as
  // 0.333333333333333, unlike the multi-page margin set to exactly that value.
  s.SetRightMargin(1.0 / 3.0);
  s.SetBottomMargin(-0.75);
  s.SetFooterMargin(12.5);
  s.SetMultiPageMargin(0.333333333333333);
  s.SetPageHorizontal(2);
  // The far end of a 16-bit short, to show the full range goes through options and the file.
  s.SetPageVertical(-32767);
  // Non-ASCII letters, so the file test checks the UTF-8 encoding of the face name.
  s.SetFooterFont(Font("Ünïcode Sans", 14, true, true));
  s.SetPrintScale(1);
  s.SetPrintName(1);
  s.SetPrintFilename(0);
  s.SetPrintDate(1);
  s.SetPrintTime(1);
  s.SetFooterAlignment(1);
  return s;
}

// Constructor values and option defaults differ in most fields, so a field LoadFromOptions skipped
// would show in the second dump.
TEST_F(PrintSettingsTest, ConstructorAndOptionDefaults) {
  EXPECT_EQ(Dump(CPrintSettings()),
            "landscape 0\nleft 2\ntop 2\nright 2\nbottom 1\nfooter 2\nmulti-page 0\n"
            "across 0\ndown 0\nfont (none)|10|100|0|0|0\nscale 0\nname 0\nfilename 0\n"
            "date 0\ntime 0\nalignment 0");

  CPrintSettings s;
  s.LoadFromOptions();
  EXPECT_EQ(Dump(s),
            "landscape 1\nleft 2\ntop 1\nright 2\nbottom 1.2\nfooter 1.5\nmulti-page 0\n"
            "across 1\ndown 1\nfont Arial|11|100|0|0|1\nscale 1\nname 1\nfilename 1\n"
            "date 1\ntime 0\nalignment 2");
  // The glitch counter must still be zero after loading the defaults.
  EXPECT_EQ(g_glitchCount, 0);
}

TEST_F(PrintSettingsTest, LoadFromOptionsTakesEachFieldFromItsOwnOption) {
  // Most of these values differ from the option defaults; the margins also show the 17-digit
  // printing of doubles that aren't exact in binary, such as 3.3 printing as 3.2999999999999998.
  SetOptionFlag(kOptionPrintLandscape, 0);
  SetOptionDouble(kOptionPrintLeftMargin, 3.1);
  SetOptionDouble(kOptionPrintTopMargin, 3.2);
  SetOptionDouble(kOptionPrintRightMargin, 3.3);
  SetOptionDouble(kOptionPrintBottomMargin, 3.4);
  SetOptionDouble(kOptionPrintFooterMargin, 3.5);
  SetOptionDouble(kOptionPrintMultiPageMargin, 3.6);
  SetOptionShort(kOptionPrintedPageHorizontal, 2);
  SetOptionShort(kOptionPrintedPageVertical, 0);
  SetOptionFont(kOptionFontPrintFooter, Font("Courier New", 9, false, true));
  SetOptionFlag(kOptionPrintScale, 0);
  SetOptionFlag(kOptionPrintName, 1);
  SetOptionFlag(kOptionPrintFilename, 0);
  SetOptionFlag(kOptionPrintDate, 0);
  SetOptionFlag(kOptionPrintTime, 1);
  SetOptionShort(kOptionPrintedFooterAlignment, 0);

  // Starting from Unusual rather than a fresh record, any field whose option differs from
  // Unusual's value shows whether Load overwrote it.
  CPrintSettings s = Unusual();
  s.LoadFromOptions();
  EXPECT_EQ(Dump(s),
            "landscape 0\nleft 3.1000000000000001\ntop 3.2000000000000002\n"
            "right 3.2999999999999998\nbottom 3.3999999999999999\nfooter 3.5\n"
            "multi-page 3.6000000000000001\nacross 2\ndown 0\n"
            "font Courier New|9|100|0|1|1\nscale 0\nname 1\nfilename 0\ndate 0\ntime 1\n"
            "alignment 0");
}

TEST_F(PrintSettingsTest, StoredSettingsBecomeTheDefaultsOfTheNextDrawing) {
  CPrintSettings startScreen;
  startScreen.LoadFromOptions();
  // Only the left margin and the footer font change: only their options count as changed.
  startScreen.SetLeftMargin(4.0);
  startScreen.SetFooterFont(Font("Arial", 11, false, true));
  // The change marks are kept per option kind (double, font, flag, short); only options whose
  // stored value differs from the one held are marked.
  startScreen.StoreToOptions();
  EXPECT_EQ(g_optionDoubleChanged[kOptionPrintLeftMargin], 1);
  EXPECT_EQ(g_optionDoubleChanged[kOptionPrintTopMargin], 0);
  EXPECT_EQ(g_optionFontChanged[kOptionFontPrintFooter], 1);
  EXPECT_EQ(g_optionFlagChanged[kOptionPrintLandscape], 0);
  EXPECT_EQ(g_optionShortChanged[kOptionPrintedFooterAlignment], 0);

  // A later LoadFromOptions, as a new drawing would do, sees the stored values.
  CPrintSettings newDrawing;
  newDrawing.LoadFromOptions();
  EXPECT_EQ(Dump(newDrawing), Dump(startScreen));

  // Every field reaches its own option.
  const CPrintSettings unusual = Unusual();
  // StoreToOptions is called on a const record, so it must not change the settings it stores.
  unusual.StoreToOptions();
  CPrintSettings loaded;
  loaded.LoadFromOptions();
  EXPECT_EQ(Dump(loaded), Dump(unusual));
  EXPECT_EQ(g_glitchCount, 0);
}

// Each setter answers 1 only when it changes the held value and 0 otherwise. "same" sets the
// option default already held after LoadFromOptions, and "change" is applied twice, so its second
// call must answer 0.
TEST_F(PrintSettingsTest, SettersAnswerWhetherTheValueChanged) {
  using Set = int (*)(CPrintSettings&);
  using Holds = bool (*)(const CPrintSettings&);
  struct Case {
    const char* name;
    Set same;    // the value already held
    Set change;  // another value
    Holds holds;
  };
  // The left case changes by 1e-10, so no tolerance is allowed: any difference between doubles
  // counts as a change.
  const Case cases[] = {
      {"landscape", [](CPrintSettings& s) { return s.SetLandscape(1); },
       [](CPrintSettings& s) { return s.SetLandscape(0); },
       [](const CPrintSettings& s) { return s.GetLandscape() == 0; }},
      {"left", [](CPrintSettings& s) { return s.SetLeftMargin(2.0); },
       [](CPrintSettings& s) { return s.SetLeftMargin(2.0000000001); },
       [](const CPrintSettings& s) { return s.GetLeftMargin() == 2.0000000001; }},
      {"top", [](CPrintSettings& s) { return s.SetTopMargin(1.0); },
       [](CPrintSettings& s) { return s.SetTopMargin(0.0); },
       [](const CPrintSettings& s) { return s.GetTopMargin() == 0.0; }},
      {"right", [](CPrintSettings& s) { return s.SetRightMargin(2.0); },
       [](CPrintSettings& s) { return s.SetRightMargin(5.5); },
       [](const CPrintSettings& s) { return s.GetRightMargin() == 5.5; }},
      {"bottom", [](CPrintSettings& s) { return s.SetBottomMargin(1.2); },
       [](CPrintSettings& s) { return s.SetBottomMargin(1.25); },
       [](const CPrintSettings& s) { return s.GetBottomMargin() == 1.25; }},
      {"footer", [](CPrintSettings& s) { return s.SetFooterMargin(1.5); },
       [](CPrintSettings& s) { return s.SetFooterMargin(-1.5); },
       [](const CPrintSettings& s) { return s.GetFooterMargin() == -1.5; }},
      {"multi-page", [](CPrintSettings& s) { return s.SetMultiPageMargin(0.0); },
       [](CPrintSettings& s) { return s.SetMultiPageMargin(0.5); },
       [](const CPrintSettings& s) { return s.GetMultiPageMargin() == 0.5; }},
      {"across", [](CPrintSettings& s) { return s.SetPageHorizontal(1); },
       [](CPrintSettings& s) { return s.SetPageHorizontal(0); },
       [](const CPrintSettings& s) { return s.GetPageHorizontal() == 0; }},
      {"down", [](CPrintSettings& s) { return s.SetPageVertical(1); },
       [](CPrintSettings& s) { return s.SetPageVertical(2); },
       [](const CPrintSettings& s) { return s.GetPageVertical() == 2; }},
      {"font", [](CPrintSettings& s) { return s.SetFooterFont(Font("Arial", 11, false, false)); },
       [](CPrintSettings& s) { return s.SetFooterFont(Font("Arial", 12, false, false)); },
       [](const CPrintSettings& s) { return s.GetFooterFont().GetSize() == 12; }},
      {"scale", [](CPrintSettings& s) { return s.SetPrintScale(1); },
       [](CPrintSettings& s) { return s.SetPrintScale(0); },
       [](const CPrintSettings& s) { return s.GetPrintScale() == 0; }},
      {"name", [](CPrintSettings& s) { return s.SetPrintName(1); },
       [](CPrintSettings& s) { return s.SetPrintName(0); },
       [](const CPrintSettings& s) { return s.GetPrintName() == 0; }},
      {"filename", [](CPrintSettings& s) { return s.SetPrintFilename(1); },
       [](CPrintSettings& s) { return s.SetPrintFilename(0); },
       [](const CPrintSettings& s) { return s.GetPrintFilename() == 0; }},
      {"date", [](CPrintSettings& s) { return s.SetPrintDate(1); },
       [](CPrintSettings& s) { return s.SetPrintDate(0); },
       [](const CPrintSettings& s) { return s.GetPrintDate() == 0; }},
      {"time", [](CPrintSettings& s) { return s.SetPrintTime(0); },
       [](CPrintSettings& s) { return s.SetPrintTime(1); },
       [](const CPrintSettings& s) { return s.GetPrintTime() == 1; }},
      {"alignment", [](CPrintSettings& s) { return s.SetFooterAlignment(2); },
       [](CPrintSettings& s) { return s.SetFooterAlignment(1); },
       [](const CPrintSettings& s) { return s.GetFooterAlignment() == 1; }},
  };
  // Keeps the table in step with the sixteen fields Dump prints.
  ASSERT_EQ(std::size(cases), 16u);
  for (const Case& c : cases) {
    CPrintSettings s;
    s.LoadFromOptions();
    const QString before = Dump(s);
    // Setting the held value answers 0 and must leave every field, not just its own, unchanged.
    EXPECT_EQ(c.same(s), 0) << c.name;
    EXPECT_EQ(Dump(s), before) << c.name;
    EXPECT_EQ(c.change(s), 1) << c.name;
    EXPECT_TRUE(c.holds(s)) << c.name;
    EXPECT_NE(Dump(s), before) << c.name;
    EXPECT_EQ(c.change(s), 0) << c.name << " again";
  }
}

// Any nonzero landscape value is held as 1: 7 turns portrait into landscape and answers 1, while
// -1 after that is also held as 1, so it answers 0.
TEST_F(PrintSettingsTest, LandscapeIsTakenAsZeroOrOne) {
  CPrintSettings s;  // portrait
  EXPECT_EQ(s.SetLandscape(0), 0);
  EXPECT_EQ(s.SetLandscape(7), 1);
  EXPECT_EQ(s.GetLandscape(), 1);
  EXPECT_EQ(s.SetLandscape(-1), 0);
  EXPECT_EQ(s.SetLandscape(1), 0);
  EXPECT_EQ(s.GetLandscape(), 1);
}

// NaN and both infinities answer 0 for all six margins and leave every value as the constructor
// set it.
TEST_F(PrintSettingsTest, AMarginThatIsNotANumberIsRefused) {
  CPrintSettings s;
  const QString before = Dump(s);
  for (double bad :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity()}) {
    EXPECT_EQ(s.SetLeftMargin(bad), 0);
    EXPECT_EQ(s.SetTopMargin(bad), 0);
    EXPECT_EQ(s.SetRightMargin(bad), 0);
    EXPECT_EQ(s.SetBottomMargin(bad), 0);
    EXPECT_EQ(s.SetFooterMargin(bad), 0);
    EXPECT_EQ(s.SetMultiPageMargin(bad), 0);
  }
  EXPECT_EQ(Dump(s), before);
}

// Each case changes one property of the loaded font; the face name is compared case-sensitively,
// so "arial" differs from "Arial", and dropping the face counts as a change too.
TEST_F(PrintSettingsTest, AnyFontPropertyCountsAsAChange) {
  struct Case {
    const char* name;
    void (*change)(CFontSpec&);
  };
  const Case cases[] = {
      {"italic only", [](CFontSpec& f) { f.SetItalic(true); }},
      {"bold only", [](CFontSpec& f) { f.SetBold(true); }},
      {"size only", [](CFontSpec& f) { f.SetSize(10); }},
      {"width only", [](CFontSpec& f) { f.SetWidthPercent(90); }},
      {"face only", [](CFontSpec& f) { f.SetFaceName(QStringLiteral("Verdana")); }},
      {"face case only", [](CFontSpec& f) { f.SetFaceName(QStringLiteral("arial")); }},
      {"no face", [](CFontSpec& f) { f.ReleaseFaceName(); }},
  };
  for (const Case& c : cases) {
    CPrintSettings s;
    // The loaded default is Arial 11, neither bold nor italic.
    s.LoadFromOptions();  // Arial 11
    CFontSpec font = s.GetFooterFont();
    // Setting the font already held answers 0 before the change is made.
    EXPECT_EQ(s.SetFooterFont(font), 0) << c.name;
    c.change(font);
    EXPECT_EQ(s.SetFooterFont(font), 1) << c.name;
    EXPECT_EQ(s.SetFooterFont(font), 0) << c.name << " again";
    EXPECT_EQ(s.GetFooterFont().IsItalic(), font.IsItalic()) << c.name;
    EXPECT_EQ(s.GetFooterFont().GetWidthPercent(), font.GetWidthPercent()) << c.name;
    EXPECT_EQ(s.GetFooterFont().HasFaceName(), font.HasFaceName()) << c.name;
    EXPECT_EQ(s.GetFooterFont().GetFaceName(), font.GetFaceName()) << c.name;
  }

  // Two fonts without a face name and otherwise alike are the same font.
  CPrintSettings fresh;
  // The constructor's font has no face, so a default CFontSpec matches it and answers 0.
  EXPECT_EQ(fresh.SetFooterFont(CFontSpec()), 0);
}

// Lines written before and after the settings check that Write and Read use exactly their own
// lines.
TEST_F(PrintSettingsTest, WrittenAndReadBackThroughARealFile) {
  const CPrintSettings written = Unusual();
  const QString path = PathOf("settings.txt");
  {
    CTextFileWriter file;
    file.SetUtf8Encoding();
    ASSERT_EQ(file.Open(path), 1);
    file.WriteLine(QStringLiteral("before"));
    EXPECT_EQ(written.Write(file), 1);
    file.WriteLine(QStringLiteral("after"));
  }
  // Nineteen CRLF lines: landscape, six margins, the two page counts, face, size, bold and italic,
  // then the five flags and the alignment. The width percent is not written, and doubles keep 15
  // significant digits.
  EXPECT_EQ(ReadBytes(path), QByteArray("before\r\n"
                                        "1\r\n2.54\r\n0.1\r\n0.333333333333333\r\n-0.75\r\n"
                                        "12.5\r\n0.333333333333333\r\n2\r\n-32767\r\n"
                                        "\xC3\x9Cn\xC3\xAF"
                                        "code Sans\r\n14\r\n1\r\n1\r\n"
                                        "1\r\n1\r\n0\r\n1\r\n1\r\n1\r\n"
                                        "after\r\n"));

  CTextFileReader file;
  file.SetUtf8Encoding();
  ASSERT_EQ(file.Open(path), 1);
  QString line;
  // Skips the "before" line.
  file.ReadLine(line);
  CPrintSettings read;
  ASSERT_EQ(read.Read(file), 1);
  // Reading "after" next shows Read stopped at its last line.
  file.ReadLine(line);
  EXPECT_EQ(line, QStringLiteral("after"));
  EXPECT_EQ(g_fileStatus, kFileOk);

  // 1/3 keeps its 15 significant digits; every other value comes back exactly.
  CPrintSettings expected = written;
  // Only the right margin loses digits, as set out at Unusual.
  expected.SetRightMargin(0.333333333333333);
  EXPECT_EQ(Dump(read), Dump(expected));
  EXPECT_EQ(read.GetFooterFont().GetFaceName(), QString::fromUtf8("Ünïcode Sans"));

  // And the defaults of a new drawing survive the trip unchanged.
  CPrintSettings defaults;
  defaults.LoadFromOptions();
  // Written without UTF-8 set; the default face is plain ASCII. Reading it into Unusual shows Read
  // overwrites every field.
  const QString second = PathOf("defaults.txt");
  {
    CTextFileWriter out;
    ASSERT_EQ(out.Open(second), 1);
    EXPECT_EQ(defaults.Write(out), 1);
  }
  CTextFileReader in;
  ASSERT_EQ(in.Open(second), 1);
  CPrintSettings again = Unusual();
  ASSERT_EQ(again.Read(in), 1);
  EXPECT_EQ(Dump(again), Dump(defaults));
}

// Read answers 0, sets the file status and changes no field when the file ends early or holds a
// bad value. In "ends after the font" the file stops after the italic line, before the print
// scale. A landscape of 2 is refused here, although SetLandscape takes 7. 40000 on the eighth line
// is beyond the range of a short.
TEST_F(PrintSettingsTest, AFileThatBreaksOffLeavesTheSettingsAsTheyWere) {
  struct Case {
    const char* name;
    QByteArray bytes;
    int status;
  };
  const Case cases[] = {
      {"ends after the font",
       "0\r\n1\r\n1\r\n1\r\n1\r\n1\r\n0\r\n0\r\n0\r\nArial\r\n9\r\n0\r\n0\r\n", kFileEndedTooSoon},
      {"landscape 2", "2\r\n1\r\n1\r\n1\r\n1\r\n1\r\n0\r\n0\r\n0\r\nArial\r\n9\r\n0\r\n0\r\n",
       kFileIllegalValue},
      {"margin not a number", "1\r\nwide\r\n", kFileIllegalValue},
      {"position out of range", "1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n0\r\n40000\r\n", kFileIllegalValue},
      {"empty", "", kFileEndedTooSoon},
  };
  for (const Case& c : cases) {
    // The file status is global, so each case resets it before checking its own.
    ResetFileStatus();
    CTextFileReader file;
    // Each case opens broken.txt again; opening for writing truncates it, so no bytes are left
    // over from the last case.
    ASSERT_EQ(file.Open(WriteBytes(c.bytes, "broken.txt")), 1) << c.name;
    CPrintSettings s = Unusual();
    const QString before = Dump(s);
    EXPECT_EQ(s.Read(file), 0) << c.name;
    EXPECT_EQ(g_fileStatus, c.status) << c.name;
    EXPECT_EQ(Dump(s), before) << c.name;
  }
}

TEST_F(PrintSettingsTest, WriteAnswersZeroOnceTheFileHasFailed) {
  const QString path = PathOf("failed.txt");
  CTextFileWriter file;
  ASSERT_EQ(file.Open(path), 1);
  // Once the file status shows a failure, Write answers 0 and keeps that status rather than
  // replacing it.
  g_fileStatus = kFileDiskFull;  // as after a failed flush of earlier lines
  EXPECT_EQ(Unusual().Write(file), 0);
  file.Close();
  EXPECT_EQ(g_fileStatus, kFileDiskFull);
}

}  // namespace
