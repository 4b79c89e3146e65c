// The start screen's big buttons as a person sees them on a desktop with exact colours: a face
// shaded from a light top to a darker bottom inside a ring with rounded corners, and a flat
// light face while the pointer is over a button, back to the shading when it leaves. The first
// drawing created from it starts with New line; the first one loaded from it shows its items.
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include "app/frontview.h"
#include "controls/frontbutton.h"
#include "items/valuefields.h"
#include "program/program_fixture.h"

namespace zeph::testing {
namespace {

// Within a step or two of rounding in each channel.
bool Close(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2 &&
         std::abs(qBlue(a) - qBlue(b)) <= 2;
}

std::string Hex(QRgb c) { return QColor(c).name().toStdString(); }

class StartScreenTest : public ProgramTest {
 protected:
  CFrontButton* FrontButton(int id) {
    auto* front = qobject_cast<CFrontView*>(m_app->GetFrontView());
    if (front == nullptr) return nullptr;
    for (int i = 0; i < front->GetButtonCount(); ++i) {
      if (front->GetButton(i) != nullptr && front->GetButton(i)->GetId() == id) {
        return front->GetButton(i);
      }
    }
    return nullptr;
  }

  // The button as the screen shows it: what its paint puts on the widget.
  static QImage Shown(CFrontButton& button) {
    return button.grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
};

TEST_F(StartScreenTest, TheButtonsAreShadedInARingAndLightUpUnderThePointer) {
  StartProgram();
  CFrontButton* create = FrontButton(kIdFrontCreate);
  ASSERT_NE(create, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(create->window()));
  // The pointer starts well away from every button.
  MoveTo(m_app->GetFrontView(), {2, 2});
  Settle(50);

  const QRgb top = QColor(0xDD, 0xF0, 0xFF).rgb();     // the blue scheme's gradient top
  const QRgb bottom = QColor(0xBF, 0xDD, 0xFA).rgb();  // and bottom
  const QRgb white = QColor(Qt::white).rgb();
  const auto expectShaded = [&](const char* when) {
    SCOPED_TRACE(when);
    const QImage face = Shown(*create);
    ASSERT_GT(face.height(), 20);
    // Inside the 2-pixel ring, at the left where the centred caption never reaches.
    const int x = 4;
    const QRgb first = face.pixel(x, 2);
    const QRgb last = face.pixel(x, face.height() - 3);
    EXPECT_TRUE(Close(first, top)) << "top row " << Hex(first);
    EXPECT_TRUE(Close(last, bottom)) << "bottom row " << Hex(last);
    // The rounded ring: the outermost corner pixel is the page's white, the ring itself not.
    EXPECT_EQ(face.pixel(0, 0), white) << "corner " << Hex(face.pixel(0, 0));
    EXPECT_NE(face.pixel(0, face.height() / 2), white) << "the ring's left side";
    EXPECT_EQ(create->IsHovering(), 0);
  };
  expectShaded("before the pointer comes");
  SaveShot(Frame(), QStringLiteral("startscreen.png"));

  MoveTo(create, create->rect().center());
  Settle(50);
  {
    SCOPED_TRACE("the pointer over the button");
    EXPECT_EQ(create->IsHovering(), 1);
    const QImage face = Shown(*create);
    const QRgb first = face.pixel(4, 2);
    const QRgb last = face.pixel(4, face.height() - 3);
    EXPECT_TRUE(Close(first, top)) << "top row " << Hex(first);
    EXPECT_TRUE(Close(last, top)) << "the face is not flat and light: bottom row " << Hex(last);
    SaveShot(Frame(), QStringLiteral("startscreen-hover.png"));
  }

  MoveTo(m_app->GetFrontView(), {2, 2});
  Settle(50);
  expectShaded("after the pointer left");
}

// The first drawing of a run starts with New line, as every later one does: its row current on
// the palette, its fields on the values bar, and two clicks draw a line.
TEST_F(StartScreenTest, TheFirstDrawingStartsWithNewLine) {
  StartProgram();
  CreateDrawing();
  EXPECT_EQ(g_currentTool, kToolNewLine);
  EXPECT_EQ(g_currentSubMode, -1);
  MoveTo(&View(), {2, 2});
  Settle(30);
  // The cursor's coordinates, then New line's own fields.
  ASSERT_GE(g_valueFieldCount, 2) << "the values bar is empty";
  EXPECT_EQ(g_valueFieldIds[1], kFieldToolColourObject);
  // The palette shows New line's row as it shows it once the tool is picked.
  const QPoint row = ToolRow(kToolNewLine);
  const QRect rowBox(View().GetPaletteLeft(), row.y() - View().GetLineHeight() / 2,
                     View().GetPaletteWidth(), View().GetLineHeight());
  const QImage first = View().grab(rowBox).toImage();
  // Two clicks, with no tool picked, draw a line.
  Click({200, 300});
  Click({400, 300});
  EXPECT_EQ(Count(), 1) << "two clicks in the first drawing drew nothing";
  PickTool(kToolCircle);
  PickTool(kToolNewLine);
  MoveTo(&View(), {2, 2});
  Settle(30);
  EXPECT_EQ(ComparePictures(first, View().grab(rowBox).toImage(),
                            QStringLiteral("first-drawing-new-line-row.png"),
                            QStringLiteral("picked-new-line-row.png")),
            0)
      << "New line's row is not shown current";
}

// The first drawing of a run loaded from the start screen shows its items at once, as a redraw
// of the same view does.
TEST_F(StartScreenTest, TheFirstDrawingLoadedShowsItsItems) {
  StartProgram();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath(QStringLiteral("plan.zpd"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(ZEPH_SOURCE_DIR "/../tests/data/drawings/zephorin7.zpd"),
                          path));
  CFrontButton* load = FrontButton(kIdFrontLoad);
  ASSERT_NE(load, nullptr);
  m_person.Expect(QStringLiteral("the file to open"),
                  [path](QWidget& window) { ChooseFile(window, path); });
  ClickAt(load, load->rect().center());
  ASSERT_TRUE(QTest::qWaitFor([this] { return m_person.Waiting() == 0; }, 5000));
  Settle(50);
  ASSERT_EQ(m_app->GetActiveViewCode(), kViewEditing);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Window().window()));
  Settle(50);
  ASSERT_GT(Count(), 0);
  EXPECT_EQ(g_currentTool, kToolNewLine);
  ExpectScreenIsARedraw(QStringLiteral("first-loaded"));
  // The drawing lies in the view: the redraw inks pixels.
  const QImage redrawn = DrawingScreen();
  int inked = 0;
  for (int y = 0; y < redrawn.height(); ++y) {
    for (int x = 0; x < redrawn.width(); ++x) inked += redrawn.pixel(x, y) != redrawn.pixel(0, 0);
  }
  EXPECT_GT(inked, 100) << "the drawing lies outside the view";
}

}  // namespace
}  // namespace zeph::testing
