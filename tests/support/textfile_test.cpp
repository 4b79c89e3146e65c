/*
 * Tests the text file reader and writer, which turn typed values into CR LF lines in one of three
 * encodings and back, along with the byte tables, number formatting and 8-bit helpers beneath
 * them. Every operation reports through the shared g_fileStatus and g_fileLineNumber. Once the
 * status is set, reads and writes return at once, and a successful reader Open clears it, so each
 * case either resets the status or asserts on it. The fixture gives each test a temporary folder
 * and resets support state around it. Line splitting is checked against LinesByteByByte, a
 * reference model fed one byte at a time.
 */
#include "support/textfile.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cerrno>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include <sys/stat.h>

#include "support/filestatus.h"
#include "support/fontspec.h"
#include "support/lookups.h"
#include "common/fifowatchdog.h"
#include "common/statereset.h"

namespace {

class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // If the folder could not be made, every path built below would point nowhere, so the test
    // stops here.
    ASSERT_TRUE(m_dir.isValid());
    ResetThroughSupport();
  }
  void TearDown() override {
    ResetThroughSupport();
  }

  QString PathOf(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

  // Writes the bytes as they are, with no encoding, and the QFile closes when it goes out of
  // scope. Every call that uses the default name replaces the same in.txt.
  QString WriteBytes(const QByteArray& bytes, const char* name = "in.txt") const {
    const QString path = PathOf(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }

  static QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  }

  // Every line the reader delivers until the status is set.
  static QStringList ReadAllLines(CTextFileReader& reader) {
    QStringList lines;
    QString line;
    // The guard caps a reader that never sets the status, so a failing test ends instead of
    // looping. The status is checked before appending so that the read which failed adds no line.
    for (int guard = 0; guard < 100000; ++guard) {
      reader.ReadLine(line);
      if (g_fileStatus != kFileOk) break;
      lines << line;
    }
    return lines;
  }

  // The default encoding is Windows-1252. The reader is expected to finish with kFileEndedTooSoon,
  // which is how reaching the end of the data is reported even when nothing went wrong.
  QStringList LinesOf(const QByteArray& bytes, int encoding = kEncodingWindows1252) {
    CTextFileReader reader;
    if (encoding == kEncodingOem) reader.SetOemEncoding();
    if (encoding == kEncodingUtf8) reader.SetUtf8Encoding();
    EXPECT_EQ(reader.Open(WriteBytes(bytes)), 1);
    QStringList lines = ReadAllLines(reader);
    EXPECT_EQ(g_fileStatus, kFileEndedTooSoon);
    return lines;
  }

  // The bytes a writer in the encoding produces for the text line.
  QByteArray BytesOfLine(const QString& text, int encoding) {
    const QString path = PathOf("out.txt");
    {
      CTextFileWriter writer;
      if (encoding == kEncodingOem) writer.SetOemEncoding();
      if (encoding == kEncodingUtf8) writer.SetUtf8Encoding();
      EXPECT_EQ(writer.Open(path), 1);
      writer.WriteText(text);
    }
    EXPECT_EQ(g_fileStatus, kFileOk);
    return ReadBytes(path);
  }

  QTemporaryDir m_dir;
};

// Only these two calls change the encoding; any other value leaves the object's default, which
// these tests treat as Windows-1252.
void SetEncoding(CTextFileReader& r, int encoding) {
  if (encoding == kEncodingOem) r.SetOemEncoding();
  if (encoding == kEncodingUtf8) r.SetUtf8Encoding();
}
void SetEncoding(CTextFileWriter& w, int encoding) {
  if (encoding == kEncodingOem) w.SetOemEncoding();
  if (encoding == kEncodingUtf8) w.SetUtf8Encoding();
}

// ---- Encodings ----

TEST(TextFileEncoding, OemTableHoldsItsCharactersBothWays) {
  const QString high = QString::fromUtf8("ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥áíóúñÑ¿½¼¡«»ß€°²");
  ASSERT_EQ(high.size(), 46);
  // The table's ranges hold 30 bytes from 0x80 to 0x9D, 6 from 0xA0 to 0xA5, the single byte 0xA8,
  // 5 from 0xAB to 0xAF, and four more single bytes. That is 46 in all, one for each character of
  // the string above.
  auto inTable = [](int b) {
    return (b >= 0x80 && b <= 0x9D) || (b >= 0xA0 && b <= 0xA5) || b == 0xA8 ||
           (b >= 0xAB && b <= 0xAF) || b == 0xE1 || b == 0xEE || b == 0xF8 || b == 0xFC;
  };
  int known = 0;
  for (int b = 0x80; b <= 0xFF; ++b) {
    const char16_t c = DecodeOemByte(static_cast<std::uint8_t>(b));
    if (inTable(b)) {
      ++known;
      EXPECT_TRUE(high.contains(QChar(c))) << b;
      // Each table byte must map to a character of the string and back to the same byte, so no two
      // bytes can share a character.
      EXPECT_EQ(EncodeOemChar(c), b) << b;
    } else {
      EXPECT_EQ(c, b) << "bytes outside the table read as Latin-1";
    }
  }
  EXPECT_EQ(known, 46);
  // 0xEE holds the euro sign, while 0xB1 lies outside the table and reads as the Latin-1 character
  // with the same number.
  EXPECT_EQ(DecodeOemByte(0xEE), 0x20AC);
  EXPECT_EQ(DecodeOemByte(0xB1), 0x00B1);
  EXPECT_EQ(EncodeOemChar(0x00B1), '?');  // ± is not in the table
  EXPECT_EQ(EncodeOemChar(0x2122), '?');
  // Characters below 0x80 are written as themselves.
  EXPECT_EQ(EncodeOemChar(0x7F), 0x7F);
  EXPECT_EQ(EncodeOemChar(u'A'), 'A');
}

TEST(TextFileEncoding, Windows1252KeepsEveryByte) {
  // The loop starts at 1. Every byte comes back unchanged, even 0x81 and 0x9D, which the row
  // leaves unassigned and which decode to the control with the same number.
  for (int b = 1; b <= 0xFF; ++b) {
    EXPECT_EQ(EncodeWindows1252Char(DecodeWindows1252Byte(static_cast<std::uint8_t>(b))), b) << b;
  }
  EXPECT_EQ(DecodeWindows1252Byte(0x80), 0x20AC);
  EXPECT_EQ(DecodeWindows1252Byte(0x9F), 0x0178);
  EXPECT_EQ(DecodeWindows1252Byte(0x81), 0x0081);
  EXPECT_EQ(DecodeWindows1252Byte(0x9D), 0x009D);
  EXPECT_EQ(EncodeWindows1252Char(0x0080), '?');  // a control that the row does not hold
  EXPECT_EQ(EncodeWindows1252Char(0x0100), '?');
  EXPECT_EQ(EncodeWindows1252Char(0x20AC), 0x80);
}

TEST_F(TextFileTest, WrittenBytesPerEncoding) {
  const QString euro = QString(QChar(0x20AC));
  // The same euro sign is one byte in each 8-bit encoding, at a different place in each, and three
  // bytes in UTF-8.
  EXPECT_EQ(BytesOfLine(euro, kEncodingOem), QByteArray("\xEE"));
  EXPECT_EQ(BytesOfLine(euro, kEncodingWindows1252), QByteArray("\x80"));
  EXPECT_EQ(BytesOfLine(euro, kEncodingUtf8), QByteArray("\xE2\x82\xAC"));
  EXPECT_EQ(BytesOfLine(QString(QChar(0xB1)), kEncodingOem), QByteArray("?"));
  // A four-byte character is a pair of UTF-16 units in QString, and the writer joins the pair into
  // one four-byte UTF-8 sequence.
  EXPECT_EQ(BytesOfLine(QString::fromUtf8("\xF0\x9F\x98\x80"), kEncodingUtf8),
            QByteArray("\xF0\x9F\x98\x80"));
  // Half of a pair alone cannot be written as UTF-8: the replacement character.
  EXPECT_EQ(BytesOfLine(QString(QChar(0xD83D)) + u'x', kEncodingUtf8), QByteArray("\xEF\xBF\xBDx"));
  // Text ends at a zero character.
  EXPECT_EQ(BytesOfLine(QStringLiteral("ab") + QChar(0) + u'c', kEncodingUtf8), QByteArray("ab"));
}

// ---- Round trips ----

struct TextCase {
  // The text that is written, which is also what UTF-8 reads back.
  const char* utf8;
  const char* oem;   // what encoding 0 reads back
  const char* ansi;  // what encoding 1 reads back
};

const TextCase kTexts[] = {
    {"", "", ""},
    {"plain ASCII 123", "plain ASCII 123", "plain ASCII 123"},
    {"caf\xC3\xA9 \xC3\xA1 \xE2\x82\xAC 5\xC2\xB0", "caf\xC3\xA9 \xC3\xA1 \xE2\x82\xAC 5\xC2\xB0",
     "caf\xC3\xA9 \xC3\xA1 \xE2\x82\xAC 5\xC2\xB0"},
    {"\xC2\xB1 \xC3\x98 \xE2\x84\xA2", "? ? ?", "\xC2\xB1 \xC3\x98 \xE2\x84\xA2"},
    {"line\x7F"
     "break\x7F",
     "line\x7F"
     "break\x7F",
     "line\x7F"
     "break\x7F"},
    {"\xCE\xA9 \xF0\x9F\x98\x80 \xE4\xB8\xAD", "? ?? ?", "? ?? ?"},
};

// 1e21 is in the list, even though the format examples below write it only in the exponent form.
TEST_F(TextFileTest, EveryTypedValueRoundTripsInEachEncoding) {
  const double doubles[] = {
      0.0,  1.0,     -2.5, 0.001, 1234567.125, 1e20, -123456.789012345, 3.14159265358979,
      1e21, -7.5e-10};
  for (int encoding : {kEncodingOem, kEncodingWindows1252, kEncodingUtf8}) {
    SCOPED_TRACE(encoding);
    const QString path = PathOf("values.txt");
    {
      CTextFileWriter w;
      SetEncoding(w, encoding);
      ASSERT_EQ(w.Open(path), 1);
      w.WriteBool(0);
      // Any non-zero bool is written as 1, so -5 reads back as 1.
      w.WriteBool(-5);
      for (int v : {0, 255}) w.WriteByte(v);
      for (int v : {-32767, 0, 32767}) w.WriteShort(v);
      for (int v : {0, 65535}) w.WriteUShort(v);
      // The reader rejects -32768 as a short, so the short values stop at -32767, and the int
      // values likewise stop one short of the type's minimum.
      for (int v : {-2147483647, 0, 2147483647}) w.WriteInt(v);
      for (std::uint32_t v : {0u, 4294967295u}) w.WriteUnsigned(v);
      w.WriteColour(0x00FF8040u);
      for (double x : doubles) w.WriteDouble(x);
      for (const TextCase& t : kTexts) w.WriteLine(QString::fromUtf8(t.utf8));
      w.Close();
    }
    ASSERT_EQ(g_fileStatus, kFileOk);

    CTextFileReader r;
    SetEncoding(r, encoding);
    ASSERT_EQ(r.Open(path), 1);
    int b = -1;
    EXPECT_EQ(r.ReadBool(b), 1);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(r.ReadBool(b), 1);
    EXPECT_EQ(b, 1);
    for (int expected : {0, 255}) {
      std::uint8_t v = 1;
      EXPECT_EQ(r.ReadByte(v), 1);
      EXPECT_EQ(v, expected);
    }
    for (int expected : {-32767, 0, 32767}) {
      std::int16_t v = 1;
      EXPECT_EQ(r.ReadShort(v), 1);
      EXPECT_EQ(v, expected);
    }
    for (int expected : {0, 65535}) {
      std::uint16_t v = 1;
      EXPECT_EQ(r.ReadUShort(v), 1);
      EXPECT_EQ(v, expected);
    }
    for (int expected : {-2147483647, 0, 2147483647}) {
      int v = 1;
      EXPECT_EQ(r.ReadInt(v), 1);
      EXPECT_EQ(v, expected);
    }
    for (std::uint32_t expected : {0u, 4294967295u}) {
      std::uint32_t v = 1;
      EXPECT_EQ(r.ReadUnsigned(v), 1);
      EXPECT_EQ(v, expected);
    }
    std::uint32_t colour = 0;
    EXPECT_EQ(r.ReadColour(colour), 1);
    EXPECT_EQ(colour, 0x00FF8040u);
    for (double expected : doubles) {
      double v = 99;
      EXPECT_EQ(r.ReadDouble(v), 1) << expected;
      EXPECT_EQ(v, expected);
    }
    for (const TextCase& t : kTexts) {
      QString line;
      EXPECT_EQ(r.ReadLine(line), 1);
      const char* expected =
          encoding == kEncodingOem ? t.oem : (encoding == kEncodingUtf8 ? t.utf8 : t.ansi);
      EXPECT_EQ(line, QString::fromUtf8(expected));
    }
    EXPECT_EQ(g_fileStatus, kFileOk);
    QString line;
    r.ReadLine(line);
    EXPECT_EQ(g_fileStatus, kFileEndedTooSoon);
    // There are 31 lines: 2 bools, 2 bytes, 3 shorts, 2 unsigned shorts, 3 ints, 2 unsigned
    // values, 1 colour, 10 doubles and 6 texts. Reading past the end keeps the number of the last
    // line read.
    EXPECT_EQ(g_fileLineNumber, 31);
    // Clears the ended-too-soon status, which would otherwise stop the next encoding's writer.
    ResetFileStatus();
  }
}

TEST_F(TextFileTest, TypedWritersTakeTheLowBits) {
  const QString path = PathOf("bits.txt");
  {
    CTextFileWriter w;
    ASSERT_EQ(w.Open(path), 1);
    // Only the low bits are kept: 65535 as a short is -1, -1 as an unsigned short is 65535, 300 as
    // a byte is 300 - 256 = 44, and bool 7 is 1.
    w.WriteShort(65535);
    w.WriteUShort(-1);
    w.WriteByte(300);
    w.WriteShort(-32768);
    w.WriteBool(7);
  }
  EXPECT_EQ(ReadBytes(path), QByteArray("-1\r\n65535\r\n44\r\n-32768\r\n1\r\n"));
}

TEST_F(TextFileTest, WriteStringEndsLinesWithCrLf) {
  const QString path = PathOf("out.txt");
  {
    CTextFileWriter w;
    ASSERT_EQ(w.Open(path), 1);
    // Through the ITextOutput interface each \n becomes CR LF. Text without one continues the same
    // line, so "next" and " part" join.
    ITextOutput& out = w;
    out.WriteString(QStringLiteral("12:00 1.1.2024\nnext"));
    out.WriteString(QStringLiteral(" part\n"));
  }
  EXPECT_EQ(ReadBytes(path), QByteArray("12:00 1.1.2024\r\nnext part\r\n"));
}

TEST_F(TextFileTest, EncodingMayChangeBetweenLines) {
  CTextFileReader r;
  r.SetOemEncoding();
  // 0x82 is in the OEM table, while 0xC3 and 0xA9 are not and read as Latin-1. After switching to
  // UTF-8, the same two bytes make one character.
  ASSERT_EQ(r.Open(WriteBytes("\x82t\xC3\xA9\r\n\xC3\xA9t\xC3\xA9\r\n")), 1);
  QString line;
  r.ReadLine(line);
  EXPECT_EQ(line, QString::fromUtf8("ét") + QChar(0xC3) + QChar(0xA9));
  r.SetUtf8Encoding();
  r.ReadLine(line);
  EXPECT_EQ(line, QString::fromUtf8("été"));
}

// ---- Line ends ----

struct LinesCase {
  const char* name;
  QByteArray bytes;
  QStringList lines;
};

TEST_F(TextFileTest, LineEnds) {
  const QString big(70000, u'x');
  // A CR ends a line and CR LF is one end, but LF CR is two. Zero bytes vanish, and a last line
  // needs no end.
  const LinesCase cases[] = {
      {"blank line between CRs", QByteArray("a\r\r\nb\r\n"), {"a", "", "b"}},
      {"bare LF ends a line", QByteArray("a\nb\r\n"), {"a", "b"}},
      {"last line without a line end", QByteArray("one\r\ntwo"), {"one", "two"}},
      {"last line with CR only", QByteArray("one\r"), {"one"}},
      {"LF CR is two line ends", QByteArray("a\n\rb\r\n"), {"a", "", "b"}},
      {"empty file", QByteArray(), {}},
      {"only a line end", QByteArray("\r\n"), {""}},
      {"zero bytes are dropped", QByteArray("a\0b\r\n", 5), {"ab"}},
      {"long line", big.toLatin1() + "\r\nend", {big, "end"}},
      {"line of 1025", QByteArray(1025, 'y') + "\r\n", {QString(1025, u'y')}},
  };
  for (const LinesCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetFileStatus();
    EXPECT_EQ(LinesOf(c.bytes), c.lines);
    // The line number after the end equals the number of lines delivered, which is 0 for the empty
    // file.
    EXPECT_EQ(g_fileLineNumber, c.lines.size());
  }
}

// Where every line must end, a last line without its end is not delivered: the data ended
// (status 1) inside the line whose number is kept.
TEST_F(TextFileTest, WhereLinesMustEndALastLineWithoutOneEndsTheData) {
  struct Case {
    const char* name;
    QByteArray bytes;
    QStringList lines;
    int lineNumber;
  };
  const Case cases[] = {
      {"cut inside the last line", QByteArray("one\r\n1.5\r\n1"), {"one", "1.5"}, 3},
      {"cut inside the only line", QByteArray("Zeph"), {}, 1},
      {"cut inside a UTF-8 character", QByteArray("one\r\n\xC3"), {"one"}, 2},
      {"cut inside the line end", QByteArray("one\r\ntwo\r"), {"one", "two"}, 2},
      {"whole", QByteArray("one\r\ntwo\r\n"), {"one", "two"}, 2},
      {"empty", QByteArray(), {}, 0},
      {"cut after a long line", QByteArray(70000, 'x') + "\r\nen", {QString(70000, u'x')}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const int encoding : {kEncodingOem, kEncodingUtf8}) {
      ResetFileStatus();
      CTextFileReader reader;
      SetEncoding(reader, encoding);
      reader.RequireLineEnds();
      ASSERT_EQ(reader.Open(WriteBytes(c.bytes)), 1);
      EXPECT_EQ(ReadAllLines(reader), c.lines);
      EXPECT_EQ(g_fileStatus, kFileEndedTooSoon);
      EXPECT_EQ(g_fileLineNumber, c.lineNumber);
    }
  }
}

// Each case read with a limit of 10 bytes a line: a line of the limit reads, one byte more
// (a zero byte or a byte of a character counts as any other) ends the data there with an
// illegal value at that line, whatever the encoding and wherever the buffer ends.
TEST_F(TextFileTest, ALineLongerThanItsLimitEndsTheDataAtThatLine) {
  struct Case {
    const char* name;
    QByteArray bytes;
    int encoding;
    QStringList lines;
    int status;
    int lineNumber;
  };
  const QByteArray ten(10, 'x');
  const QByteArray eleven(11, 'x');
  // A limit counts bytes, not characters. Five two-byte characters are exactly 10 bytes and read;
  // six are 12 bytes and fail. The CR LF after ten bytes is not counted.
  const Case cases[] = {
      {"a line of the limit", "ab\r\n" + ten + "\r\n", kEncodingOem,
       {"ab", QString(10, u'x')}, kFileEndedTooSoon, 2},
      {"a byte more", "ab\r\n" + eleven + "\r\nnext\r\n", kEncodingOem, {"ab"},
       kFileIllegalValue, 2},
      {"a byte more without a line end", "ab\r\n" + eleven, kEncodingWindows1252, {"ab"},
       kFileIllegalValue, 2},
      {"zero bytes count", "ab\r\n" + QByteArray(11, '\0') + "\r\n", kEncodingWindows1252,
       {"ab"}, kFileIllegalValue, 2},
      {"the limit in two-byte characters", QByteArray("\xC3\xA9").repeated(5) + "\r\n",
       kEncodingUtf8, {QString(5, QChar(0xE9))}, kFileEndedTooSoon, 1},
      {"one character more", QByteArray("\xC3\xA9").repeated(6) + "\r\n", kEncodingUtf8, {},
       kFileIllegalValue, 1},
      {"line ends are not counted", ten + "\r\n\r\n" + ten + "\n", kEncodingUtf8,
       {QString(10, u'x'), "", QString(10, u'x')}, kFileEndedTooSoon, 3},
      {"no line end in a whole buffer", QByteArray(kTextFileBufferSize + 5, 'q'), kEncodingOem, {},
       kFileIllegalValue, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetFileStatus();
    CTextFileReader reader;
    SetEncoding(reader, c.encoding);
    reader.SetLineLimit(10);
    ASSERT_EQ(reader.Open(WriteBytes(c.bytes)), 1);
    EXPECT_EQ(ReadAllLines(reader), c.lines);
    // End of data gives kFileEndedTooSoon, while a line over the limit gives kFileIllegalValue and
    // delivers nothing from that line on.
    EXPECT_EQ(g_fileStatus, c.status);
    EXPECT_EQ(g_fileLineNumber, c.lineNumber);
  }
}

// Files of rows that stand alone pass over a line longer than their limit, its line end
// included, and go on with the next: with a limit of 10 bytes, each case reads these lines.
TEST_F(TextFileTest, ALineLongerThanItsLimitIsPassedOverWhereRowsStandAlone) {
  struct Case {
    const char* name;
    QByteArray bytes;
    QStringList lines;
    int lineNumber;
  };
  const QByteArray ten(10, 'x');
  const QByteArray eleven(11, 'x');
  const QByteArray wholeBuffer(kTextFileBufferSize + 5, 'q');
  const Case cases[] = {
      {"a line of the limit", "ab\r\n" + ten + "\r\n", {"ab", QString(10, u'x')}, 2},
      {"a byte more", "ab\r\n" + eleven + "\r\nnext\r\n", {"ab", "next"}, 3},
      {"two in a row, LF and CR", eleven + "\n" + eleven + "\rnext\n", {"next"}, 3},
      {"a run of zero bytes", "ab\r\n" + QByteArray(5000, '\0') + "\r\nnext", {"ab", "next"}, 3},
      {"the last line, without a line end", "ab\r\n" + eleven, {"ab"}, 2},
      {"past a whole buffer", wholeBuffer + "\r\nnext\r\n", {"next"}, 2},
      {"CR LF across the buffer's end",
       QByteArray(kTextFileBufferSize - 1, 'q') + "\r\nz\r\n",
       {"z"},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetFileStatus();
    CTextFileReader reader;
    reader.SetLineLimit(10);
    reader.PassOverLongLines();
    ASSERT_EQ(reader.Open(WriteBytes(c.bytes)), 1);
    EXPECT_EQ(ReadAllLines(reader), c.lines);
    // Each case still finishes at the end of the data, never with an illegal value.
    EXPECT_EQ(g_fileStatus, kFileEndedTooSoon);
    EXPECT_EQ(g_fileLineNumber, c.lineNumber);
  }
}

TEST_F(TextFileTest, LineEndAcrossTheBufferBoundary) {
  // CR as the last byte of the first block: the LF at the start of the next is skipped,
  // anything else stays in the next line.
  for (const char* next : {"\nz\r\n", "z\r\n"}) {
    SCOPED_TRACE(next);
    ResetFileStatus();
    QByteArray bytes(kTextFileBufferSize - 1, 'q');
    bytes += '\r';
    bytes += next;
    // In the LF case the CR and LF make one end, so no empty line appears between the q's and "z".
    EXPECT_EQ(LinesOf(bytes), (QStringList{QString(kTextFileBufferSize - 1, u'q'), "z"}));
  }
}

TEST_F(TextFileTest, Utf8Reading) {
  const QString four = QString::fromUtf8("\xF0\x9F\x98\x80");
  // The four-byte character is a surrogate pair, two QChars.
  ASSERT_EQ(four.size(), 2);
  const QChar bad(0xFFFD);
  // Continuation bytes with no lead byte are dropped silently. A sequence cut by a line end or by
  // the end of the data leaves one U+FFFD.
  const LinesCase cases[] = {
      {"well formed",
       QByteArray("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\r\n"),
       {QString::fromUtf8("é€") + four}},
      {"stray continuation bytes are dropped",
       QByteArray("a\x80\xBF"
                  "b\r\nc\r\n"),
       {"ab", "c"}},
      {"a cut sequence still ends its line",
       QByteArray("a\xE2\x82\r\nb\r\n"),
       {QStringLiteral("a") + bad, "b"}},
      {"cut at the end of the data", QByteArray("a\xC3"), {QStringLiteral("a") + bad}},
      {"overlong form", QByteArray("\xC0\xAF\r\n"), {}},
  };
  for (const LinesCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetFileStatus();
    const QStringList lines = LinesOf(c.bytes, kEncodingUtf8);
    // An empty expected list marks the overlong case, where the number of replacement characters
    // is left to the decoder.
    if (c.lines.isEmpty()) {
      // Whatever the decoder gives, it is replacement characters on one line.
      ASSERT_EQ(lines.size(), 1);
      EXPECT_FALSE(lines[0].isEmpty());
      for (QChar ch : lines[0]) EXPECT_EQ(ch, bad);
    } else {
      EXPECT_EQ(lines, c.lines);
    }
  }
}

// ---- Malformed input ----

struct BadValueCase {
  const char* name;
  QByteArray bytes;
  // Reads through this function so that each case can check the value left after a failure.
  int (*read)(CTextFileReader&);
  int status;
  int lineNumber;
};

// The value starts at 5 so that a result of 0 shows the failed read set it. Here the second read's
// value is returned, so a failure on either line shows as 0.
int ReadTwoInts(CTextFileReader& r) {
  int v = 5;
  r.ReadInt(v);
  r.ReadInt(v);
  return v;
}
int ReadBoolValue(CTextFileReader& r) {
  int v = 5;
  r.ReadBool(v);
  return v;
}
int ReadShortValue(CTextFileReader& r) {
  std::int16_t v = 5;
  r.ReadShort(v);
  return v;
}
int ReadByteValue(CTextFileReader& r) {
  std::uint8_t v = 5;
  r.ReadByte(v);
  return v;
}
int ReadDoubleValue(CTextFileReader& r) {
  double v = 5;
  r.ReadDouble(v);
  return static_cast<int>(v);
}
int ReadUShortValue(CTextFileReader& r) {
  std::uint16_t v = 5;
  r.ReadUShort(v);
  return v;
}

TEST_F(TextFileTest, MalformedInputGivesItsOwnStatus) {
  // The line number is that of the line that failed or of the last one read: 1 for a truncated
  // file of one line, 2 where "abc" is the second line, and 0 for an empty file.
  const BadValueCase cases[] = {
      {"empty file", QByteArray(), &ReadBoolValue, kFileEndedTooSoon, 0},
      {"truncated file", QByteArray("12\r\n"), &ReadTwoInts, kFileEndedTooSoon, 1},
      {"text in a number line", QByteArray("12\r\nabc\r\n"), &ReadTwoInts, kFileIllegalValue, 2},
      {"empty number line", QByteArray("\r\n"), &ReadBoolValue, kFileIllegalValue, 1},
      {"bool of 2", QByteArray("2\r\n"), &ReadBoolValue, kFileIllegalValue, 1},
      {"short of -32768", QByteArray("-32768\r\n"), &ReadShortValue, kFileIllegalValue, 1},
      {"byte of 256", QByteArray("256\r\n"), &ReadByteValue, kFileIllegalValue, 1},
      {"ushort of -1", QByteArray("-1\r\n"), &ReadUShortValue, kFileIllegalValue, 1},
      {"int beyond its range", QByteArray("1\r\n2147483648\r\n"), &ReadTwoInts, kFileIllegalValue,
       2},
      {"double too large", QByteArray("1e999\r\n"), &ReadDoubleValue, kFileIllegalValue, 1},
      {"double NaN", QByteArray("nan\r\n"), &ReadDoubleValue, kFileIllegalValue, 1},
      {"double infinity", QByteArray("inf\r\n"), &ReadDoubleValue, kFileIllegalValue, 1},
      {"over-long number line", QByteArray(100000, '7') + "\r\n", &ReadShortValue,
       kFileIllegalValue, 1},
  };
  for (const BadValueCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetFileStatus();
    CTextFileReader r;
    ASSERT_EQ(r.Open(WriteBytes(c.bytes)), 1);
    EXPECT_EQ(c.read(r), 0);  // the value is 0 after any failure
    EXPECT_EQ(g_fileStatus, c.status);
    EXPECT_EQ(g_fileLineNumber, c.lineNumber);
    // Every later operation returns at once and keeps the status.
    int v = 9;
    EXPECT_EQ(r.ReadInt(v), 0);
    EXPECT_EQ(v, 0);
    QString line = QStringLiteral("x");
    EXPECT_EQ(r.ReadLine(line), 0);
    EXPECT_TRUE(line.isEmpty());
    EXPECT_EQ(g_fileStatus, c.status);
  }
}

TEST_F(TextFileTest, ReadShortAcceptsItsWholeRange) {
  CTextFileReader r;
  // -32767 is the lowest short the reader accepts; only the first line is read.
  ASSERT_EQ(r.Open(WriteBytes("-32767\r\n 12\r\n")), 1);
  std::int16_t v = 0;
  EXPECT_EQ(r.ReadShort(v), 1);
  EXPECT_EQ(v, -32767);
}

TEST_F(TextFileTest, IllegalValueClosesTheFile) {
  const QString path = WriteBytes("2\r\n1\r\n");
  CTextFileReader r;
  ASSERT_EQ(r.Open(path), 1);
  int v = 0;
  // Bool 2 is illegal.
  EXPECT_EQ(r.ReadBool(v), 0);
  ASSERT_EQ(g_fileStatus, kFileIllegalValue);
  g_fileStatus = 0;  // a caller clearing the status finds no further line
  QString line;
  // The illegal value closed the file, so even with the status cleared the next read finds no data
  // instead of the line "1".
  r.ReadLine(line);
  EXPECT_EQ(g_fileStatus, kFileEndedTooSoon);
  // The same object opens again, and the status and line count start afresh.
  ASSERT_EQ(r.Open(path), 1);
  EXPECT_EQ(g_fileStatus, kFileOk);
  EXPECT_EQ(g_fileLineNumber, 0);
  EXPECT_EQ(r.ReadLine(line), 1);
  EXPECT_EQ(line, QStringLiteral("2"));
}

// Collects every colour handed to the recent-colours handler.
void RememberColour(std::uint32_t colour);
std::vector<std::uint32_t> g_colours;
void RememberColour(std::uint32_t colour) { g_colours.push_back(colour); }

TEST_F(TextFileTest, ColoursReadAreOfferedToTheRecentColours) {
  g_colours.clear();
  SetRecentColourHandler(&RememberColour);
  CTextFileReader r;
  ASSERT_EQ(r.Open(WriteBytes("255\r\nred\r\n")), 1);
  std::uint32_t c = 7;
  EXPECT_EQ(r.ReadColour(c), 1);
  // The second line fails, yet the handler still receives a colour: the 0 the failed read leaves.
  // The list is therefore {255, 0}.
  EXPECT_EQ(r.ReadColour(c), 0);
  EXPECT_EQ(g_colours, (std::vector<std::uint32_t>{255u, 0u}));
}

TEST_F(TextFileTest, FontsRoundTripAndFailLineByLine) {
  const QString path = PathOf("font.txt");
  {
    CTextFileWriter w;
    ASSERT_EQ(w.Open(path), 1);
    CFontSpec font;  // no face name: written as "Arial"
    font.SetSize(12);
    font.SetItalic(true);
    // A font is four lines: face, size, bold and italic. A width written after it is read
    // separately by ReadFontWidth.
    w.WriteFont(font);
    // The arguments go face, size, bold, italic, as the written bytes show.
    font.Set(QString::fromUtf8("Times New Roman"), -14, true, false);
    w.WriteFont(font);
    w.WriteUShort(85);
  }
  EXPECT_EQ(ReadBytes(path),
            QByteArray("Arial\r\n12\r\n0\r\n1\r\nTimes New Roman\r\n-14\r\n1\r\n0\r\n85\r\n"));
  CTextFileReader r;
  ASSERT_EQ(r.Open(path), 1);
  CFontSpec a;
  CFontSpec b;
  EXPECT_EQ(r.ReadFont(a), 1);
  EXPECT_EQ(r.ReadFont(b), 1);
  EXPECT_EQ(r.ReadFontWidth(b), 1);
  EXPECT_EQ(a.GetFaceName(), QStringLiteral("Arial"));
  EXPECT_EQ(a.GetSize(), 12);
  EXPECT_FALSE(a.IsBold());
  EXPECT_TRUE(a.IsItalic());
  EXPECT_EQ(b.GetFaceName(), QStringLiteral("Times New Roman"));
  EXPECT_EQ(b.GetSize(), -14);
  EXPECT_TRUE(b.IsBold());
  EXPECT_EQ(b.GetWidthPercent(), 85);
  // The data ends: the width stays, and a font read past the end gets empty values.
  EXPECT_EQ(r.ReadFontWidth(b), 0);
  EXPECT_EQ(b.GetWidthPercent(), 85);
  EXPECT_EQ(r.ReadFont(b), 0);
  EXPECT_TRUE(b.GetFaceName().isEmpty());
  EXPECT_EQ(b.GetSize(), 0);
  EXPECT_FALSE(b.IsBold());

  ResetFileStatus();
  ASSERT_EQ(r.Open(WriteBytes("Courier New\r\nbig\r\n1\r\n")), 1);
  EXPECT_EQ(r.ReadFont(a), 0);
  EXPECT_EQ(g_fileStatus, kFileIllegalValue);
  EXPECT_EQ(g_fileLineNumber, 2);
  EXPECT_EQ(a.GetFaceName(), QStringLiteral("Courier New"));
  EXPECT_EQ(a.GetSize(), 0);
}

// ---- Open failures and write failures ----

TEST_F(TextFileTest, ReaderOpenFailures) {
  CTextFileReader r;
  // Every open failure gives kFileNotFound, whether the path is a missing file, a folder, an empty
  // path, a FIFO or a device.
  EXPECT_EQ(r.Open(PathOf("missing.txt")), 0);
  EXPECT_EQ(g_fileStatus, kFileNotFound);
  EXPECT_EQ(r.Open(m_dir.path()), 0);  // a folder
  EXPECT_EQ(g_fileStatus, kFileNotFound);
  EXPECT_EQ(r.Open(QString()), 0);
  EXPECT_EQ(g_fileStatus, kFileNotFound);
  // A FIFO that no program writes to and a device: refused without waiting for a writer.
  const QString fifo = PathOf("fifo.zpd");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  // A true result from Stop is taken to mean the open blocked, waiting for a writer.
  zeph::testing::FifoWatchdog watchdog(fifo);
  EXPECT_EQ(r.Open(fifo), 0);
  EXPECT_EQ(g_fileStatus, kFileNotFound);
  EXPECT_FALSE(watchdog.Stop()) << "the open waited for a writer of the FIFO";
  EXPECT_EQ(r.Open(QStringLiteral("/dev/null")), 0);
  EXPECT_EQ(g_fileStatus, kFileNotFound);
  QString line = QStringLiteral("x");
  // After a failed open the reader reads nothing and empties the line.
  EXPECT_EQ(r.ReadLine(line), 0);
  EXPECT_TRUE(line.isEmpty());
  // The open's look-up of the file it opened: its size is the one the reader keeps, and a
  // look-up that fails is a file that cannot be opened.
  const QString path = WriteBytes("one\r\ntwo\r\n");
  ASSERT_EQ(r.Open(path), 1);
  // The file is 10 bytes: three for each word and two for each CR LF.
  EXPECT_EQ(r.GetOpenedSize(), 10);
  for (const int error : {EIO, EACCES}) {
    // Makes the open's look-up fail with the given error. It is switched off right after, so later
    // opens look up normally.
    SetLookUpFaultForTest(1, error);
    EXPECT_EQ(r.Open(path), 0);
    SetLookUpFaultForTest(0, 0);
    EXPECT_EQ(g_fileStatus, kFileNotFound);
    EXPECT_EQ(r.GetOpenedSize(), 0);
  }
}

TEST_F(TextFileTest, WriterOpenFailures) {
  // A regular file named plain, so no path under it can exist.
  const QString file = WriteBytes("x", "plain");
  struct {
    QString path;
    int status;
  } const cases[] = {
      {file + "/under.txt", kFileCannotCreate},  // a path under a regular file
      {m_dir.path(), kFileCannotCreate},         // a folder
      {PathOf("no/such/folder.txt"), kFileCannotCreate},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    // The status is cleared before each case so that the expectation sees only this open's result.
    g_fileStatus = 0;
    CTextFileWriter w;
    EXPECT_EQ(w.Open(c.path), 0);
    EXPECT_EQ(g_fileStatus, c.status);
    g_fileStatus = 0;
    w.WriteLine(QStringLiteral("nothing"));
    w.Close();
    EXPECT_EQ(g_fileStatus, kFileOk);  // a writer that never opened writes nothing, fails nothing
  }
}

TEST_F(TextFileTest, FullDiskFailsTheSave) {
  // /dev/full accepts an open, but every write to it fails for lack of space.
  if (!QFile::exists(QStringLiteral("/dev/full"))) GTEST_SKIP() << "no /dev/full";
  {
    // A short file: the failure shows when the buffer is written at Close.
    CTextFileWriter w;
    ASSERT_EQ(w.Open(QStringLiteral("/dev/full")), 1);
    w.WriteLine(QStringLiteral("abc"));
    EXPECT_EQ(g_fileStatus, kFileOk);
    w.Close();
    EXPECT_EQ(g_fileStatus, kFileDiskFull);
  }
  {
    // A long one: the writing stops at the first full buffer and nothing more happens.
    g_fileStatus = 0;
    CTextFileWriter w;
    ASSERT_EQ(w.Open(QStringLiteral("/dev/full")), 1);
    const QString line(1000, u'z');
    for (int i = 0; i < 100; ++i) w.WriteLine(line);
    // The status is already set before Close, so a buffer was written out while lines were still
    // being added.
    EXPECT_EQ(g_fileStatus, kFileDiskFull);
    EXPECT_EQ(w.Flush(), 0);  // counts as closed
    w.Close();
    EXPECT_EQ(g_fileStatus, kFileDiskFull);
  }
}

TEST_F(TextFileTest, ValuesWithoutDigitsFailTheWrite) {
  for (double x :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity()}) {
    ResetFileStatus();
    const QString path = PathOf("nan.txt");
    {
      CTextFileWriter w;
      ASSERT_EQ(w.Open(path), 1);
      w.WriteLine(QStringLiteral("before"));
      // A non-finite value has no digits to write, so the write fails with kFileCannotSave. The
      // line already buffered is still written when the writer is destroyed.
      w.WriteDouble(x);
      EXPECT_EQ(g_fileStatus, kFileCannotSave);
      w.WriteLine(QStringLiteral("after"));  // skipped while the status is set
    }
    EXPECT_EQ(ReadBytes(path), QByteArray("before\r\n"));
    EXPECT_EQ(g_fileStatus, kFileCannotSave);
  }
}

TEST_F(TextFileTest, StatusSetElsewhereStopsAllWork) {
  const QString path = PathOf("gated.txt");
  CTextFileWriter w;
  ASSERT_EQ(w.Open(path), 1);
  w.WriteLine(QStringLiteral("kept"));
  g_fileStatus = kFileBackupReadOnly;  // another file failed meanwhile
  w.WriteLine(QStringLiteral("dropped"));
  w.WriteInt(5);
  w.WriteDouble(1.5);
  w.Close();  // still writes what was buffered
  EXPECT_EQ(ReadBytes(path), QByteArray("kept\r\n"));
  EXPECT_EQ(g_fileStatus, kFileBackupReadOnly);

  CTextFileReader r;
  ASSERT_EQ(r.Open(path), 1);  // a successful Open clears it
  EXPECT_EQ(g_fileStatus, kFileOk);
}

TEST_F(TextFileTest, NoBufferMeansNoMemory) {
  // The failure is switched on only while the two objects are built, so the buffers they ask for
  // then are missing and each Open reports kFileNoMemory.
  SetTextFileBufferFailureForTests(true);
  CTextFileReader r;
  CTextFileWriter w;
  SetTextFileBufferFailureForTests(false);
  EXPECT_EQ(r.Open(WriteBytes("1\r\n")), 0);
  EXPECT_EQ(g_fileStatus, kFileNoMemory);
  g_fileStatus = 0;
  EXPECT_EQ(w.Open(PathOf("w.txt")), 0);
  EXPECT_EQ(g_fileStatus, kFileNoMemory);
  g_fileStatus = 0;
  // The writer never opened, so this write does nothing and leaves the status clear; the reader
  // then reports the end of the data.
  w.WriteLine(QStringLiteral("x"));
  QString line;
  r.ReadLine(line);
  EXPECT_EQ(g_fileStatus, kFileEndedTooSoon);
}

TEST_F(TextFileTest, LargeFilesCrossManyBuffers) {
  const QString path = PathOf("big.txt");
  // 30000 pairs give 60000 lines, each text line holding a three-byte and a two-byte UTF-8
  // character.
  const int count = 30000;
  {
    CTextFileWriter w;
    w.SetUtf8Encoding();
    ASSERT_EQ(w.Open(path), 1);
    for (int i = 0; i < count; ++i) {
      w.WriteInt(i);
      w.WriteLine(QString::fromUtf8("\xE2\x82\xAC\xC3\xA9"));
    }
  }
  ASSERT_EQ(g_fileStatus, kFileOk);
  CTextFileReader r;
  r.SetUtf8Encoding();
  ASSERT_EQ(r.Open(path), 1);
  for (int i = 0; i < count; ++i) {
    int v = -1;
    QString line;
    // ASSERT stops at the first mismatch instead of reporting the rest of the file.
    ASSERT_EQ(r.ReadInt(v), 1);
    ASSERT_EQ(v, i);
    r.ReadLine(line);
    ASSERT_EQ(line, QString::fromUtf8("\xE2\x82\xAC\xC3\xA9"));
  }
  EXPECT_EQ(g_fileLineNumber, 2 * count);
}

// ---- Lines as the bytes give them one by one ----

// The lines a reader that takes the bytes one by one gives: what the reader must give,
// whatever runs of bytes it takes at once.
QStringList LinesByteByByte(const QByteArray& bytes, int encoding) {
  QStringList lines;
  qsizetype at = 0;
  for (;;) {
    QString line;
    bool any = false;
    QByteArray sequence;
    int needed = 0;
    for (;;) {
      // At the end of the data a pending sequence gives one U+FFFD. An unfinished line counts only
      // if some byte, even a dropped one, was read after the last line end, so a file ending in CR
      // LF gives no extra empty line.
      if (at >= bytes.size()) {
        if (!sequence.isEmpty()) line.append(QChar(0xFFFD));
        if (any) lines << line;
        return lines;
      }
      const auto byte = static_cast<std::uint8_t>(bytes[at++]);
      any = true;
      // A byte that does not continue the pending sequence cuts it short: one U+FFFD is added,
      // then the byte is handled afresh, so it can still end the line.
      if (!sequence.isEmpty()) {
        if ((byte & 0xC0) == 0x80) {
          sequence += char(byte);
          if (sequence.size() == needed) {
            // A complete sequence is decoded by QString::fromUtf8, which decides what an overlong
            // or out-of-range form gives.
            line.append(QString::fromUtf8(sequence));
            sequence.clear();
          }
          continue;
        }
        line.append(QChar(0xFFFD));
        sequence.clear();
      }
      if (byte == '\r') {
        // A CR swallows an LF right after it. An LF alone ends a line, so LF CR is two ends.
        if (at < bytes.size() && bytes[at] == '\n') ++at;
        break;
      }
      if (byte == '\n') break;
      if (byte == 0) continue;
      if (encoding == kEncodingOem) {
        line.append(QChar(DecodeOemByte(byte)));
      } else if (encoding == kEncodingWindows1252) {
        line.append(QChar(DecodeWindows1252Byte(byte)));
      } else if (byte < 0x80) {
        line.append(QChar(byte));
      } else if (byte >= 0xC0) {
        sequence += char(byte);
        // The lead byte sets the length: 0xC0 to 0xDF start two bytes, 0xE0 to 0xEF three, and
        // anything higher four.
        needed = byte < 0xE0 ? 2 : (byte < 0xF0 ? 3 : 4);
      }
    }
    lines << line;
  }
}

TEST_F(TextFileTest, LinesAreWhatTheBytesGiveOneByOne) {
  // Random bytes over several buffers, rich in line ends, zero bytes, bytes above 127 and
  // characters of every UTF-8 length; in one file a line longer than two buffers.
  for (const int encoding : {kEncodingOem, kEncodingWindows1252, kEncodingUtf8}) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
      SCOPED_TRACE(encoding * 10 + seed);
      std::mt19937 random(seed);
      QByteArray bytes;
      while (bytes.size() < 3 * kTextFileBufferSize + 123) {
        // Out of 100: 3 CR, 3 LF, 1 zero byte, 18 single bytes above 127, 15 whole UTF-8
        // characters, and the rest printable ASCII.
        const unsigned r = random() % 100;
        if (r < 3) {
          bytes += '\r';
        } else if (r < 6) {
          bytes += '\n';
        } else if (r < 7) {
          bytes += '\0';
        } else if (r < 25) {
          bytes += char(0x80 + random() % 0x80);
        } else if (r < 40) {
          char32_t c = random() % 0x110000;
          // Surrogates have no UTF-8 form, so they become 0xFFFE.
          if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFE;
          bytes += QString::fromUcs4(&c, 1).toUtf8();
        } else {
          bytes += char(' ' + random() % 95);
        }
      }
      // Inserted after the fifth byte, the run of x's forms a line longer than two buffers.
      if (seed == 3) bytes.insert(5, QByteArray(2 * kTextFileBufferSize, 'x'));
      ResetFileStatus();
      EXPECT_EQ(LinesOf(bytes, encoding), LinesByteByByte(bytes, encoding));
    }
  }
}

TEST_F(TextFileTest, EveryCharacterReadsAsItsUtf8Gives) {
  // Every code point but the surrogates, in lines of 4,096.
  QByteArray bytes;
  QStringList expected;
  QByteArray line;
  for (char32_t c = 1; c <= 0x10FFFF; ++c) {
    // CR and LF are left out because they would end lines, and surrogates have no UTF-8 form.
    if ((c >= 0xD800 && c <= 0xDFFF) || c == '\r' || c == '\n') continue;
    line += QString::fromUcs4(&c, 1).toUtf8();
    // A line ends at each multiple of 4096, so the first line holds 1 to 4096 minus CR and LF,
    // which is 4094 characters.
    if (c % 4096 == 0 || c == 0x10FFFF) {
      bytes += line + "\n";
      expected << QString::fromUtf8(line);
      line.clear();
    }
  }
  EXPECT_EQ(LinesOf(bytes, kEncodingUtf8), expected);
}

// ---- Number text ----

struct FormatCase {
  double x;
  int max;
  const char16_t* text;
  // The result is 1 for a plain decimal. It is 0 for the exponent form, for a value rounded to 0,
  // or when there is no room at all, as the cases show.
  int result;
};

TEST(FormatDoubleTest, Examples) {
  const FormatCase cases[] = {
      {0.0, 21, u"0", 1},
      {-0.0, 21, u"0", 1},
      {1.0, 21, u"1", 1},
      {-2.5, 21, u"-2.5", 1},
      {0.001, 21, u"0.001", 1},
      {1234567.125, 21, u"1234567.125", 1},
      {1e20, 21, u"100000000000000000000", 1},
      {1e21, 21, u"1e21", 0},
      {-1.25e30, 21, u"-1.25e30", 0},
      {1e-25, 21, u"0", 0},
      {123456.789, 8, u"123456.7", 1},
      {1234567.5, 8, u"1234567", 1},  // one place left: no point
      {0.00001234, 21, u"0.00001234", 1},
      {1.0 / 3.0, 21, u"0.333333333333333", 1},
      {2.0 / 3.0, 8, u"0.666666", 1},
      {-1234.5, 6, u"-1234", 1},
      {5.0, 5, u"", 0},
      {1.2345678901234567e-7, 21, u"0.0000001234567890123", 1},
      // Digits cut off for room leave no trailing zero, which the value read back would not
      // write again.
      {1.71225570390123e-8, 21, u"0.000000017122557039", 1},
      {1.0000000000002e-12, 21, u"0.000000000001", 1},
      {2.0000001, 8, u"2", 1},
      {1.20000000003e30, 12, u"1.2e30", 0},
      // Rounded up, the digits of the largest doubles would name no double at all.
      {std::numeric_limits<double>::max(), 21, u"1.79769313486231e308", 0},
      {-1.7976931348623155e308, 21, u"-1.79769313486231e308", 0},
      {1.797693134862314e308, 21, u"1.79769313486231e308", 0},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.x);
    char16_t out[40];
    // Fills the buffer with '#' so that text left unterminated or written past its end shows up in
    // the comparison.
    for (char16_t& ch : out) ch = u'#';
    EXPECT_EQ(FormatDouble(c.x, out, c.max), c.result);
    EXPECT_EQ(QString::fromUtf16(out), QString::fromUtf16(c.text));
    // Starts as "old" to show that the QString form replaces its contents.
    QString s = QStringLiteral("old");
    EXPECT_EQ(FormatDouble(c.x, s, c.max), c.result);
    EXPECT_EQ(s, QString::fromUtf16(c.text));
  }
}

TEST_F(TextFileTest, TheLargestValuesReadBackAsWritten) {
  const double largest = std::numeric_limits<double>::max();
  const QString path = PathOf("large.txt");
  {
    CTextFileWriter w;
    ASSERT_EQ(w.Open(path), 1);
    w.WriteDouble(largest);
    w.WriteDouble(-largest);
  }
  ASSERT_EQ(g_fileStatus, kFileOk);
  CTextFileReader r;
  ASSERT_EQ(r.Open(path), 1);
  double a = 0, b = 0;
  EXPECT_EQ(r.ReadDouble(a), 1);
  EXPECT_EQ(r.ReadDouble(b), 1);
  EXPECT_EQ(g_fileStatus, kFileOk);
  // The written digits are rounded down, as the format examples show for the largest double, so
  // reading them back stays finite. Reading 1e999 shows that an overflowing value would be
  // illegal.
  EXPECT_NEAR(a / largest, 1.0, 1e-14);
  EXPECT_NEAR(b / largest, -1.0, 1e-14);
}

TEST_F(TextFileTest, ValuesTooSmallForPlainDecimalsAreWrittenWithAnExponent) {
  const struct {
    double x;
    const char* line;
  } cases[] = {
      {1.3e-52, "1.3e-52"},
      {-2.5e-300, "-2.5e-300"},
      {1.2345678901234567e-20, "1.234567890123457e-20"},  // rounded to 21 characters
      {-4.9406564584124654e-324, "-5e-324"},  // the shortest digits that read back
      {-3.0767680074701862e-310, "-3.0767680074702e-310"},
      {1e-19, "0.0000000000000000001"},  // still fits as plain decimals
      {-1.00000000000003e-200, "-1e-200"},  // no zeros left by the cut
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const QString path = PathOf("small.txt");
    {
      CTextFileWriter w;
      ASSERT_EQ(w.Open(path), 1);
      w.WriteDouble(c.x);
    }
    ASSERT_EQ(g_fileStatus, kFileOk);
    EXPECT_EQ(ReadBytes(path), QByteArray(c.line) + "\r\n");
    CTextFileReader r;
    ASSERT_EQ(r.Open(path), 1);
    double back = 0;
    EXPECT_EQ(r.ReadDouble(back), 1);
    EXPECT_NE(back, 0.0);
    // Only the relative error is checked, since the shortest or rounded digits need not give back
    // the exact double.
    EXPECT_NEAR(back / c.x, 1.0, 1e-10);
  }
}

// Small values of both signs written, read and written again give the same text: the exponent
// form's digits are rounded, never cut, and a value it cannot hold whole is written as the value
// it reads back as.
TEST_F(TextFileTest, SmallValuesWrittenReadAndWrittenAgainGiveTheSameText) {
  std::vector<double> values;
  // A fixed seed for a 64-bit xorshift with shifts 13, 7 and 17, so every run tests the same
  // values.
  std::uint64_t seed = 0x9E3779B97F4A7C15u;
  auto next = [&seed] {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return seed;
  };
  for (int i = 0; i < 20000; ++i) {
    // Mantissas of every width, exponents from the plain form's edge down to the subnormals.
    const double mantissa = 1.0 + static_cast<double>(next() % (std::uint64_t{1} << 52)) / 4503599627370496.0;
    // Exponents run from -64 down to -1074, the bottom of the subnormal range.
    const int exponent = -64 - static_cast<int>(next() % 1011);
    double x = std::ldexp(mantissa, exponent);
    if (x == 0) x = 4.9406564584124654e-324;
    // Signs alternate, so negative values are tested as often as positive ones.
    values.push_back((i % 2 == 0) ? x : -x);
  }
  auto write = [this](const char* name, const std::vector<double>& xs) {
    const QString path = PathOf(name);
    CTextFileWriter w;
    EXPECT_EQ(w.Open(path), 1);
    for (double x : xs) w.WriteDouble(x);
    return path;
  };
  const QString first = write("first.txt", values);
  ASSERT_EQ(g_fileStatus, kFileOk);
  std::vector<double> back(values.size());
  {
    CTextFileReader r;
    ASSERT_EQ(r.Open(first), 1);
    for (double& x : back) ASSERT_EQ(r.ReadDouble(x), 1);
  }
  const QString second = write("second.txt", back);
  // Splitting on LF leaves each CR in place and adds a last empty element, the same for both
  // files.
  const QList<QByteArray> a = ReadBytes(first).split('\n');
  const QList<QByteArray> b = ReadBytes(second).split('\n');
  ASSERT_EQ(a.size(), b.size());
  int changed = 0;
  for (qsizetype i = 0; i < a.size(); ++i) {
    // Only the first five differences are reported, but every one is counted.
    if (a[i] != b[i] && ++changed <= 5) {
      ADD_FAILURE() << a[i].toStdString() << " written again as " << b[i].toStdString();
    }
    // More than 22 bytes means more than 21 characters plus the CR the split left behind.
    if (a[i].size() > 22) ADD_FAILURE() << a[i].toStdString() << " is longer than 21 characters";
  }
  EXPECT_EQ(changed, 0);
}

TEST(FormatDoubleTest, NonFiniteValuesAreNeverFormatted) {
  for (double x :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    char16_t out[4] = {u'a', 0, 0, 0};
    // Non-finite values return 0 and leave the buffer and the string untouched, while
    // FormatDoubleFixed empties its string.
    EXPECT_EQ(FormatDouble(x, out, 3), 0);
    EXPECT_EQ(out[0], u'a');
    QString s = QStringLiteral("old");
    EXPECT_EQ(FormatDouble(x, s, 21), 0);
    EXPECT_EQ(s, QStringLiteral("old"));
    FormatDoubleFixed(x, s);
    EXPECT_TRUE(s.isEmpty());
  }
  // Zero in a buffer without room for it stays inside the buffer.
  char16_t one[1] = {u'a'};
  EXPECT_EQ(FormatDouble(0.0, one, 0), 0);
  EXPECT_EQ(one[0], 0);
}

TEST(FormatDoubleTest, FixedNeverUsesAnExponent) {
  const struct {
    double x;
    const char* text;
  } cases[] = {
      {0.0, "0"},         {1e21, "1000000000000000000000"},       {-1.5e-7, "-0.00000015"},
      {123.25, "123.25"}, {1e-25, "0.0000000000000000000000001"},
  };
  for (const auto& c : cases) {
    QString s;
    // The fixed form writes every digit: 22 of them for 1e21, and 25 decimal places for 1e-25.
    FormatDoubleFixed(c.x, s);
    EXPECT_EQ(s, QString::fromLatin1(c.text));
  }
}

// ---- 8-bit text helpers ----

TEST(AnsiTextTest, ParseAnsiInt) {
  const struct {
    const char* text;
    int result;
    int value;  // when the result is 1
    int consumed;
  } cases[] = {
      {"2147483648", 0, 0, 10},
      {"-2147483647", 1, -2147483647, 11},
      {"+", 1, 0, 1},
      {"", 1, 0, 0},
      {"42abc", 1, 42, 2},
      {"-0", 1, 0, 2},
      {"99999999999x", 0, 0, 11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const char* cursor = c.text;
    int v = 77;
    // A number beyond the int range returns 0 and leaves the value alone, but the cursor still
    // moves past every digit. A lone sign or no digits at all returns 1 with the value 0, and
    // parsing stops at the first non-digit.
    EXPECT_EQ(ParseAnsiInt(cursor, v), c.result);
    EXPECT_EQ(v, c.result == 1 ? c.value : 77);
    EXPECT_EQ(cursor - c.text, c.consumed);
  }
}

TEST(AnsiTextTest, MatchPatternAndFind) {
  const struct {
    const char* pattern;
    const char* text;
    int consumed;  // -1: no match
  } cases[] = {
      {"Body\t>", "body >x", 6}, {"Body\t>", "BODY>", 5}, {"a b", "a  b", 4},
      {"a b", "ab", -1},         {"abc", "ab", -1},       {"\t", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    const char* cursor = c.text;
    // A tab in the pattern matches any run of blanks, including none, while a space needs at least
    // one. Letters match in either case, and a failed match leaves the cursor where it was.
    EXPECT_EQ(MatchAnsiPattern(cursor, c.pattern), c.consumed >= 0 ? 1 : 0);
    EXPECT_EQ(cursor - c.text, c.consumed >= 0 ? c.consumed : 0);
  }
  // Returns the offset of the first match ignoring case: 0 for an empty needle and -1 for a needle
  // longer than the text. "aab" shows that a partial match is retried one byte further on.
  EXPECT_EQ(FindAnsiNoCase("Content-Length: 5", "LENGTH"), 8);
  EXPECT_EQ(FindAnsiNoCase("abc", ""), 0);
  EXPECT_EQ(FindAnsiNoCase("abc", "abcd"), -1);
  EXPECT_EQ(FindAnsiNoCase("aab", "ab"), 1);
  const char* blanks = " \t\r\nx";
  // Returns how many blanks were skipped and moves the pointer to the first other byte.
  EXPECT_EQ(SkipAnsiBlanks(blanks), 4);
  EXPECT_EQ(*blanks, 'x');
  // 0xE9 is left as it is.
  EXPECT_EQ(ToUpperAnsi(0xE9), 0xE9);
  // Bytes above 127 are read as in the Windows-1252 row, so 0x80 gives the euro sign.
  EXPECT_EQ(AnsiToText(QByteArrayView("a\x80\xE9")), QString::fromUtf8("a€é"));
}

}  // namespace
