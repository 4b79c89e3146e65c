// The table, measured with fixed metrics: a line is 22 pixels high and most characters 8 wide;
// the header is 30 high and the rows begin at y 34.
#include <QSignalSpy>
#include <QTest>

#include "common/controlsdoubles.h"
#include "common/recordingcontext.h"
#include "controls/dialogplus.h"
#include "controls/table.h"
#include "controls/textmetrics.h"
#include "controls_fixture.h"

namespace zeph::testing {
namespace {

// Every table gets this font, but the sizes the tests check come from the fixed metrics installed
// in SetUp, not from the font.
const DcFont kFont{QStringLiteral("Arial"), 16};
// The control id set on each table; selectionChanged and itemDoubleClicked carry it as their first
// argument.
constexpr int kIdTable = 1200;

class TableTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    // From here on, every measurement the controls make uses the fixed metrics: 22 pixels a line
    // and 8 a character for most characters.
    SetControlTextMetrics(&m_metrics);
  }
  void TearDown() override {
    // Cleared before the base teardown, so that no control keeps pointing at m_metrics once the
    // fixture is gone.
    SetControlTextMetrics(nullptr);
    ControlsTest::TearDown();
  }

  // A shown table; height 258 leaves ten lines to a page below the header.
  std::unique_ptr<CTableList> MakeTable(int columns, int width = 200, int height = 258) {
    auto table = std::make_unique<CTableList>(m_host.get());
    SetControlId(table.get(), kIdTable);
    table->SetFont(&kFont, false);
    table->SetSize(columns, 0);
    // With height 258, 258 - 8 - 30 leaves 220 pixels for rows, which is ten lines of 22. Width
    // 200 leaves 180 pixels for the columns to share.
    table->setGeometry(0, 0, width, height);
    ShowHost();
    table->show();
    return table;
  }

  static void AddRows(CTableWnd& table, const QStringList& keys) {
    for (const QString& key : keys) {
      // SetCellText names only a column, so it writes into the row AddRow has just made. On a
      // sorted table, setting the key is what places the row.
      table.AddRow();
      table.SetCellText(0, key);
    }
  }

  static QStringList Order(const CTableWnd& table, int column = 0) {
    QStringList out;
    for (int pos = 0; pos < table.GetRowCount(); ++pos) {
      // Walks display positions and maps each one through GetDisplayedRow to the stored row, so
      // the list follows what is drawn rather than the order in which rows were added.
      out << table.GetCellText(table.GetDisplayedRow(pos), column);
    }
    return out;
  }

  static QStringList PaintedTexts(CTableWnd& table) {
    // The recording context has the table's size and keeps each drawing call. Only clipped text
    // output is kept, which yields the header titles first and then the cell lines in the order
    // they are drawn.
    CRecordingContext dc(table.width(), table.height());
    table.OnPaint(dc);
    QStringList out;
    for (const DcCall& call : dc.calls()) {
      if (call.op == DcOp::kTextOutClipped) out << call.text;
    }
    return out;
  }

  static void Click(QWidget* w, QPoint p) {
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, p);
  }

  CFixedTextMetrics m_metrics;
};

TEST_F(TableTest, RowCapacityStartsAtTenAndDoubles) {
  CTableList table;
  // A request for 3 rows still gets the starting capacity of 10.
  ASSERT_EQ(table.SetSize(2, 3), 1);
  EXPECT_EQ(table.GetRowCapacity(), 10);
  for (int i = 0; i < 10; ++i) {
    ASSERT_EQ(table.AddRow(), i);
    table.SetCellText(1, QStringLiteral("r%1").arg(i));
  }
  EXPECT_EQ(table.GetRowCapacity(), 10);
  // The eleventh row doubles the capacity from 10 to 20 and keeps the cells already set.
  EXPECT_EQ(table.AddRow(), 10);
  EXPECT_EQ(table.GetRowCapacity(), 20);
  EXPECT_EQ(table.GetCellText(9, 1), QStringLiteral("r9"));  // kept across the growth
  EXPECT_EQ(table.GetTotalLines(), 11);

  // A larger size makes the arrays again; the same column count and a smaller size reuse them.
  ASSERT_EQ(table.SetSize(2, 40), 1);
  EXPECT_EQ(table.GetRowCapacity(), 40);
  // Remaking the arrays also drops the 11 rows.
  EXPECT_EQ(table.GetRowCount(), 0);
  ASSERT_EQ(table.SetSize(2, 5), 1);
  // Reuse keeps the capacity of 40 but starts the table empty: the new row 0 holds no text from
  // the old row 0.
  EXPECT_EQ(table.GetRowCapacity(), 40);
  EXPECT_EQ(table.AddRow(), 0);
  EXPECT_EQ(table.GetCellText(0, 1), QString());
}

TEST_F(TableTest, RowsAddedBeforeTheTableIsSizedAreAGlitchButWork) {
  CTableList table;
  // The unsized table takes one column and a capacity of 20, and the call is reported as a glitch.
  EXPECT_EQ(table.AddRow(), 0);
  ExpectGlitch(20054, 1);
  EXPECT_EQ(table.GetColumnCount(), 1);
  EXPECT_EQ(table.GetRowCapacity(), 20);
}

TEST_F(TableTest, ZeroWeightsDrawNoCellsAndNoTitles) {
  auto table = MakeTable(2);
  // With every weight at 0, no column gets any width, and not even the titles are drawn.
  table->SetColumn(0, QStringLiteral("Name"), 0, 0, 0);
  table->SetColumn(1, QStringLiteral("Size"), 0, 0, 0);
  AddRows(*table, {QStringLiteral("a"), QStringLiteral("b")});
  EXPECT_TRUE(PaintedTexts(*table).isEmpty());
  EXPECT_EQ(table->GetColumnWidth(0), 0);

  table->SetColumn(0, QStringLiteral("Name"), 1, 0, 0);
  table->SetColumn(1, QStringLiteral("Size"), 3, 0, 2);
  EXPECT_EQ(PaintedTexts(*table), (QStringList{QStringLiteral("Name"), QStringLiteral("Size"),
                                               QStringLiteral("a"), QStringLiteral("b")}));
  EXPECT_EQ(table->GetColumnWidth(0), 45);  // (200 - 20) / 4
  EXPECT_EQ(table->GetColumnWidth(1), 135);
}

TEST_F(TableTest, WrappingColumnsBreakAtBlanksOrCutLongWords) {
  // With weights 1 and 1, each column gets 180 / 2 = 90 pixels, room for 11 characters of 8.
  auto table = MakeTable(2);  // each column 90 wide
  table->SetColumn(0, QStringLiteral("Text"), 1, 1, 0);
  table->SetColumn(1, QStringLiteral("Kind"), 1, 0, 0);
  AddRows(*table, {QStringLiteral("abc def ghi jkl"), QStringLiteral("abcdefghabcdefgh"),
                   QStringLiteral("x\u007fy"), QStringLiteral("short")});
  // Column 1 does not wrap; this sets last on the row that holds short.
  table->SetCellText(1, QStringLiteral("last"));
  // In column 0, abc def ghi jkl is 120 wide, so it breaks at the blank after ghi, which leaves 88
  // pixels on the first line. The word without blanks is cut after 11 characters. The character
  // 0x7F forces a break between x and y.
  EXPECT_EQ(table->GetRowLineCount(0), 2);
  EXPECT_EQ(table->GetRowLineCount(1), 2);
  EXPECT_EQ(table->GetRowLineCount(2), 2);
  EXPECT_EQ(table->GetRowLineCount(3), 1);
  // 2 + 2 + 2 + 1 = 7 lines.
  EXPECT_EQ(table->GetTotalLines(), 7);
  EXPECT_EQ(table->GetCellText(0, 0), QStringLiteral("abc def ghi jkl"));
  EXPECT_EQ(
      PaintedTexts(*table),
      (QStringList{QStringLiteral("Text"), QStringLiteral("Kind"), QStringLiteral("abc def ghi"),
                   QStringLiteral("jkl"), QStringLiteral("abcdefghabc"), QStringLiteral("defgh"),
                   QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("short"),
                   QStringLiteral("last")}));

  // A wider table wraps again from the original texts; a cell holding the character 255
  // keeps it.
  table->resize(400, 258);
  QApplication::processEvents();
  // At 400 wide each column has 190 pixels, so only the row with the forced break still takes two
  // lines: 1 + 1 + 2 + 1 = 5.
  EXPECT_EQ(table->GetRowLineCount(0), 1);
  EXPECT_EQ(table->GetTotalLines(), 5);
  table->AddRow();
  // Five words of four characters each. At 11 characters a line, two words fit (9 characters) and
  // a third would make 14, giving three lines.
  table->SetCellText(0, QStringLiteral("caf\u00ff caf\u00ff caf\u00ff caf\u00ff caf\u00ff"));
  table->resize(200, 258);
  QApplication::processEvents();
  EXPECT_EQ(table->GetCellText(4, 0),
            QStringLiteral("caf\u00ff caf\u00ff caf\u00ff caf\u00ff caf\u00ff"));
  EXPECT_EQ(table->GetRowLineCount(4), 3);
}

TEST_F(TableTest, RowsTakeTheirPlaceByTheKeyColumn) {
  struct Case {
    int descending;
    QStringList added;
    QStringList shown;
  };
  const QString marker = QString(QChar(kTableMarker));
  // Keys compare without regard to case, and descending reverses that order. Apple, added before
  // apple, stays before it.
  const Case cases[] = {
      {0, {"b", "A", "c"}, {"A", "b", "c"}},
      {1, {"b", "A", "c"}, {"c", "b", "A"}},
      {0, {"pear", "Apple", "apple", "fig"}, {"Apple", "apple", "fig", "pear"}},
  };
  for (const Case& c : cases) {
    CTableList table;
    table.SetSize(2, 0);
    table.SetSortKey(0, 0, c.descending);
    AddRows(table, c.added);
    EXPECT_EQ(Order(table), c.shown) << c.added.join(u',').toStdString();
  }

  // A row whose key is the marker stays below the row filled before it, with its own cells.
  CTableList table;
  table.SetSize(2, 0);
  table.SetSortKey(0, 0, 0);
  AddRows(table, {QStringLiteral("m"), QStringLiteral("c")});
  table.SetCellText(1, QStringLiteral("c's"));
  table.AddRow();
  // The marker key does not sort by its own value. The row lands right after c, the row filled
  // before it, while a, added later, still sorts first.
  table.SetCellText(0, marker);
  table.SetCellText(1, QStringLiteral("more of c"));
  AddRows(table, {QStringLiteral("a")});
  EXPECT_EQ(Order(table), (QStringList{"a", "c", marker, "m"}));
  EXPECT_EQ(Order(table, 1), (QStringList{"", "c's", "more of c", ""}));

  // Setting the key again for a row that already moved changes only that row.
  table.SetCellText(0, QStringLiteral("A"));
  // Renaming a to A keeps it first and leaves the marker row tied to c.
  EXPECT_EQ(Order(table), (QStringList{"A", "c", marker, "m"}));
}

TEST_F(TableTest, TypeAheadFindsRowsByTheirFirstColumn) {
  auto table = MakeTable(1);
  table->SetColumn(0, QStringLiteral("Colour"), 1, 0, 0);
  AddRows(*table, {QStringLiteral("Blue"), QStringLiteral("Brown"), QStringLiteral("Black")});
  // No sort key is set, so the display order is the order added: Blue, Brown, Black.
  QSignalSpy spy(table.get(), &CTableWnd::selectionChanged);
  // One letter selects the first row it begins.
  QTest::keyClicks(table.get(), QStringLiteral("b"));
  EXPECT_EQ(table->GetSelectedRow(), 0);
  QTest::keyClicks(table.get(), QStringLiteral("b"));
  EXPECT_EQ(table->GetSelectedRow(), 1);  // the repeated letter steps on
  EXPECT_EQ(table->GetTypeAhead(), QStringLiteral("b"));
  QTest::keyClicks(table.get(), QStringLiteral("b"));
  EXPECT_EQ(table->GetSelectedRow(), 2);
  QTest::keyClicks(table.get(), QStringLiteral("b"));
  EXPECT_EQ(table->GetSelectedRow(), 0);  // round again
  // Four moves send four signals; the first carries the table id and 1.
  ASSERT_EQ(spy.count(), 4);
  EXPECT_EQ(spy.at(0).at(0).toInt(), kIdTable);
  EXPECT_EQ(spy.at(0).at(1).toInt(), 1);

  QTest::keyClick(table.get(), Qt::Key_Home);  // clears the typed text
  EXPECT_TRUE(table->GetTypeAhead().isEmpty());
  // br matches only Brown.
  QTest::keyClicks(table.get(), QStringLiteral("br"));
  EXPECT_EQ(table->GetSelectedRow(), 1);
  EXPECT_EQ(table->GetTypeAhead(), QStringLiteral("br"));
  QTest::keyClick(table.get(), Qt::Key_Backspace);
  EXPECT_EQ(table->GetTypeAhead(), QStringLiteral("b"));
  const int before = spy.count();
  // bz begins no row, so the selection and the signal count stay as they were.
  QTest::keyClicks(table.get(), QStringLiteral("z"));  // nothing starts so
  EXPECT_EQ(table->GetSelectedRow(), 1);
  EXPECT_EQ(spy.count(), before);
}

// A character beyond the basic plane is typed ahead whole: it finds the row it begins and no
// other row whose first character shares its first unit, and Backspace takes it whole.
TEST_F(TableTest, TypeAheadTakesACharacterBeyondTheBasicPlaneWhole) {
  // Each of these characters takes two UTF-16 units, and the two share their first unit.
  const QString grin = QString::fromUtf8("\xF0\x9F\x98\x80");   // U+1F600
  const QString smile = QString::fromUtf8("\xF0\x9F\x98\x8A");  // U+1F60A
  auto table = MakeTable(1);
  table->SetColumn(0, QStringLiteral("Name"), 1, 0, 0);
  AddRows(*table, {smile + QStringLiteral(" day"), grin + QStringLiteral(" face"),
                   QStringLiteral("Apple")});
  const auto type = [&table](const QString& character) {
    // Key_unknown with the character as its text makes the table act on the event's text, which
    // carries both units in one event.
    QTest::sendKeyEvent(QTest::Click, table.get(), Qt::Key_unknown, character, Qt::NoModifier);
  };
  type(grin);
  EXPECT_EQ(table->GetTypeAhead(), grin);
  EXPECT_EQ(table->GetCellText(table->GetDisplayedRow(table->GetSelectedRow()), 0),
            grin + QStringLiteral(" face"));
  type(grin);  // repeated, it steps to the next row it begins: there is none but this
  EXPECT_EQ(table->GetCellText(table->GetDisplayedRow(table->GetSelectedRow()), 0),
            grin + QStringLiteral(" face"));
  QTest::keyClick(table.get(), Qt::Key_Backspace);
  EXPECT_TRUE(table->GetTypeAhead().isEmpty());
  // The smile row, though drawn first, is found only by its own character.
  type(smile);
  EXPECT_EQ(table->GetCellText(table->GetDisplayedRow(table->GetSelectedRow()), 0),
            smile + QStringLiteral(" day"));
}

TEST_F(TableTest, KeysMoveTheSelectionByRowsAndPages) {
  auto table = MakeTable(1);
  table->SetColumn(0, QStringLiteral("Row"), 1, 0, 0);
  QStringList keys;
  for (int i = 0; i < 25; ++i) keys << QStringLiteral("row %1").arg(i, 2, 10, QChar(u'0'));
  AddRows(*table, keys);
  // Ten lines a page: 220 / 22.
  ASSERT_EQ(table->GetLinesPerPage(), 10);
  QSignalSpy spy(table.get(), &CTableWnd::selectionChanged);
  QTest::keyClick(table.get(), Qt::Key_PageDown);
  EXPECT_EQ(table->GetSelectedRow(), 9);  // no selection: the last row of the first page
  EXPECT_EQ(table->GetFirstVisibleLine(), 0);
  QTest::keyClick(table.get(), Qt::Key_PageDown);
  // A page step moves nine rows, from 9 to 18. The old bottom row becomes the top, so the first
  // visible line is 9.
  EXPECT_EQ(table->GetSelectedRow(), 18);
  EXPECT_EQ(table->GetFirstVisibleLine(), 9);  // the row comes into view at the bottom
  QTest::keyClick(table.get(), Qt::Key_End);
  EXPECT_EQ(table->GetSelectedRow(), 24);
  EXPECT_EQ(table->GetFirstVisibleLine(), 15);
  QTest::keyClick(table.get(), Qt::Key_Down);  // at the end: nothing changes, nothing sent
  // Three moves were sent; the first carries 0 as its second argument.
  EXPECT_EQ(spy.count(), 3);
  EXPECT_EQ(spy.at(0).at(1).toInt(), 0);
  QTest::keyClick(table.get(), Qt::Key_PageUp);
  // Nine rows up from 24.
  EXPECT_EQ(table->GetSelectedRow(), 15);
  // Selecting a row above the first visible line scrolls up to it.
  table->SelectRow(3);
  EXPECT_EQ(table->GetFirstVisibleLine(), 3);
  QTest::keyClick(table.get(), Qt::Key_Home);
  EXPECT_EQ(table->GetSelectedRow(), 0);
  EXPECT_EQ(table->GetFirstVisibleLine(), 0);
}

TEST_F(TableTest, ClicksSelectRowsAndTheHeaderSelectsNone) {
  auto table = MakeTable(1);
  table->SetColumn(0, QStringLiteral("Name"), 1, 0, 0);
  AddRows(*table, {QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")});
  QSignalSpy changed(table.get(), &CTableWnd::selectionChanged);
  QSignalSpy doubled(table.get(), &CTableWnd::itemDoubleClicked);
  // Rows start at y 34, so y 61 falls in the second 22-pixel line.
  Click(table.get(), QPoint(50, 34 + 22 + 5));  // the second row
  EXPECT_EQ(table->GetSelectedRow(), 1);
  EXPECT_EQ(changed.count(), 1);
  // The release leaves no mouse capture behind.
  EXPECT_EQ(GetCapture(), nullptr);

  Click(table.get(), QPoint(50, 10));  // the header
  // A click on the header still signals, clears the selection and does not reorder the rows.
  EXPECT_EQ(changed.count(), 2);
  EXPECT_EQ(table->GetSelectedRow(), -1);
  EXPECT_EQ(Order(*table), (QStringList{"b", "a", "c"}));

  // y 105 lies below the third and last row, so the click selects nothing and the selection stays
  // at -1.
  Click(table.get(), QPoint(50, 34 + 3 * 22 + 5));  // below the rows
  EXPECT_EQ(table->GetSelectedRow(), -1);

  // y 40 lies in the first row; the double click selects it and sends the table id.
  QTest::mouseDClick(table.get(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 40));
  EXPECT_EQ(doubled.count(), 1);
  EXPECT_EQ(doubled.at(0).at(0).toInt(), kIdTable);
  EXPECT_EQ(table->GetSelectedRow(), 0);
}

TEST_F(TableTest, ScrollOnlyTablesScrollAndNeverSelect) {
  auto table = MakeTable(1);
  table->SetColumn(0, QStringLiteral("Line"), 1, 0, 0);
  table->SetScrollOnly(1);
  QStringList keys;
  for (int i = 0; i < 25; ++i) keys << QStringLiteral("line %1").arg(i);
  AddRows(*table, keys);
  // 25 lines with 10 to a page leave a scroll range of 15.
  EXPECT_EQ(table->GetScrollMax(), 15);
  EXPECT_TRUE(table->IsScrollBarShown());
  QTest::keyClick(table.get(), Qt::Key_Down);
  EXPECT_EQ(table->GetFirstVisibleLine(), 1);
  QTest::keyClick(table.get(), Qt::Key_PageDown);
  EXPECT_EQ(table->GetFirstVisibleLine(), 10);
  QTest::keyClick(table.get(), Qt::Key_End);
  EXPECT_EQ(table->GetFirstVisibleLine(), 15);
  QTest::keyClick(table.get(), Qt::Key_Down);
  EXPECT_EQ(table->GetFirstVisibleLine(), 15);
  // Neither a click nor SelectRow selects anything in a scroll-only table.
  Click(table.get(), QPoint(50, 60));
  EXPECT_EQ(table->GetSelectedRow(), -1);
  table->SelectRow(2);
  EXPECT_EQ(table->GetSelectedRow(), -1);
  const QStringList shown = PaintedTexts(*table);
  EXPECT_EQ(shown.value(1), QStringLiteral("line 15"));  // after the title
}

TEST_F(TableTest, ScrollRangeFollowsTheHeaderAndTheRows) {
  auto table = MakeTable(1, 200, 108);  // 108 - 8 - 30: three lines
  table->SetColumn(0, QStringLiteral("Line"), 1, 0, 0);
  AddRows(*table, {"a", "b", "c"});
  EXPECT_EQ(table->GetScrollMax(), 0);
  EXPECT_FALSE(table->IsScrollBarShown());
  // A fourth line exceeds the three that fit, so the range becomes 1 and the scroll bar appears.
  AddRows(*table, {"d"});
  EXPECT_EQ(table->GetScrollMax(), 1);
  EXPECT_TRUE(table->IsScrollBarShown());
  table->HideHeader();
  // Without the header, the 100 pixels hold four lines, and rows begin at y 4 instead of 34.
  EXPECT_EQ(table->GetScrollMax(), 0);  // four lines fit without the header
  EXPECT_EQ(table->GetBodyTop(), 4);
  // Removing every row also drops the selection.
  table->RemoveAllRows();
  EXPECT_EQ(table->GetTotalLines(), 0);
  EXPECT_EQ(table->GetSelectedRow(), -1);
}

TEST_F(TableTest, ScreenshotOfATable) {
  SetControlTextMetrics(nullptr);  // the real font, for a person to look at
  QWidget page;
  page.resize(420, 200);
  CTableList table(&page);
  table.setGeometry(10, 10, 400, 180);
  table.SetSize(3, 0);
  table.SetColumn(0, QStringLiteral("Object"), 3, 0, 0);
  // Only the description column wraps; weights 3, 5 and 2 share the width.
  table.SetColumn(1, QStringLiteral("Description"), 5, 1, 0);
  table.SetColumn(2, QStringLiteral("Items"), 2, 0, 2);
  // Sorted by Object, the rows show as Chimney, Door, Gate, Roof, Window. So display position 4 is
  // Window and position 1 is Door.
  table.SetSortKey(0, 0, 0);
  const char* rows[][3] = {
      {"Window", "A frame with four panes and a sill below", "14"},
      {"Door", "Front door", "6"},
      {"Roof", "Tiles drawn as a hatched fill between the gutter and the ridge line", "22"},
      {"Chimney", "Brick", "9"},
      {"Gate", "Picket gate", "11"},
  };
  for (const auto& row : rows) {
    table.AddRow();
    table.SetCellText(0, QString::fromLatin1(row[0]));
    table.SetCellText(1, QString::fromLatin1(row[1]));
    table.SetCellText(2, QString::fromLatin1(row[2]));
  }
  table.SetRowColour(table.GetDisplayedRow(4), MakeColour(200, 0, 0));
  page.show();
  QApplication::processEvents();
  table.SelectRow(1);
  table.UpdateWindow();
  EXPECT_TRUE(page.grab().save(RenderPath(QStringLiteral("table.png"))));
}

}  // namespace
}  // namespace zeph::testing
