// The wait cursor, the clipboard, key events and dialogs grown to a larger font, over Qt.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>

#include "platform/qt/qtdesktop.h"
#include "platform/qt/qtdialogwindow.h"
#include "support/log.h"
#include "support/picture.h"
#include "support/uiutil.h"
#include "common/statereset.h"

namespace {

using zeph::CursorShape;

// Support state is reset before and after each test. m_desktop is installed as the desktop only
// while a test runs.
class QtDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetThroughSupport();
    zeph::SetDesktop(&m_desktop);
  }
  void TearDown() override {
    zeph::SetDesktop(nullptr);
    ResetThroughSupport();
  }
  static Qt::CursorShape OverrideShape() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    // BlankCursor means "no override" here, a shape none of the checks expect.
    return cursor != nullptr ? cursor->shape() : Qt::BlankCursor;
  }

  zeph::CQtDesktop m_desktop;
};

TEST_F(QtDesktopTest, WaitCursorIsOneOverrideHoweverOftenItIsShown) {
  ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
  // Two shows followed by one hide leave no override: showing does not stack.
  ShowWaitCursor();
  ShowWaitCursor();
  EXPECT_EQ(OverrideShape(), Qt::WaitCursor);
  HideWaitCursor();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  // The second hide has nothing to remove, yet it still sets an arrow override.
  HideWaitCursor();  // nothing to take back: the arrow
  EXPECT_EQ(OverrideShape(), Qt::ArrowCursor);
  // The kOwn shape removes any override left in place.
  m_desktop.SetCursor(CursorShape::kOwn);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(QtDesktopTest, ClipboardPictureIsSeen) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->setText(QStringLiteral("words"));
  EXPECT_FALSE(ClipboardHasPicture());
  // The 30 x 20 image comes back from GetClipboardPictureSize as a DcSize of the same size.
  QImage picture(30, 20, QImage::Format_RGB32);
  picture.fill(Qt::red);
  clipboard->setImage(picture);
  EXPECT_TRUE(ClipboardHasPicture());
  zeph::DcSize size;
  ASSERT_TRUE(m_desktop.GetClipboardPictureSize(size));
  EXPECT_EQ(size, (zeph::DcSize{30, 20}));
  // Clearing stops the picture from reaching later tests that use the shared clipboard.
  clipboard->clear();
}

TEST_F(QtDesktopTest, KeyEventsBecomeKeyMessages) {
  struct Case {
    const char* name;
    QEvent::Type type;
    int key;
    bool autoRepeat;
    bool translated;
    zeph::KeyMessage message;
  };
  // An auto-repeated press is still a key-down. An auto-repeated release and unmapped keys such as
  // A are not translated.
  const Case cases[] = {
      {"shift down",
       QEvent::KeyPress,
       Qt::Key_Shift,
       false,
       true,
       {zeph::kMsgKeyDown, zeph::kVkShift}},
      {"ctrl up",
       QEvent::KeyRelease,
       Qt::Key_Control,
       false,
       true,
       {zeph::kMsgKeyUp, zeph::kVkControl}},
      {"repeated press",
       QEvent::KeyPress,
       Qt::Key_Left,
       true,
       true,
       {zeph::kMsgKeyDown, zeph::kVkLeft}},
      {"release between repeats", QEvent::KeyRelease, Qt::Key_Shift, true, false, {}},
      {"right", QEvent::KeyPress, Qt::Key_Right, false, true, {zeph::kMsgKeyDown, zeph::kVkRight}},
      {"delete",
       QEvent::KeyPress,
       Qt::Key_Delete,
       false,
       true,
       {zeph::kMsgKeyDown, zeph::kVkDelete}},
      {"F7", QEvent::KeyPress, Qt::Key_F7, false, true, {zeph::kMsgKeyDown, zeph::kVkF7}},
      {"other key", QEvent::KeyPress, Qt::Key_A, false, false, {}},
  };
  for (const Case& c : cases) {
    const QKeyEvent event(c.type, c.key, Qt::NoModifier, QString(), c.autoRepeat);
    zeph::KeyMessage message;
    EXPECT_EQ(zeph::TranslateKeyEvent(event, message), c.translated) << c.name;
    if (c.translated) {
      EXPECT_EQ(message, c.message) << c.name;
    }
  }
  // A mouse event is not a key event and gives false.
  QEvent other(QEvent::MouseButtonPress);
  zeph::KeyMessage message;
  EXPECT_FALSE(zeph::TranslateKeyEvent(other, message));

  // Shift held while Ctrl is pressed and released.
  for (const auto& [type, key] :
       {std::pair{QEvent::KeyPress, Qt::Key_Shift}, std::pair{QEvent::KeyPress, Qt::Key_Control},
        std::pair{QEvent::KeyRelease, Qt::Key_Control}}) {
    const QKeyEvent event(type, key, Qt::NoModifier);
    // Shift down, Ctrl down, Ctrl up through TrackModifierKeys leaves only the Shift state.
    if (zeph::TranslateKeyEvent(event, message)) TrackModifierKeys(message);
  }
  EXPECT_EQ(g_keyState, kKeyStateShift);
}

TEST_F(QtDesktopTest, DialogGrowsWithItsControlsToALargerFont) {
  QDialog dialog;
  QFont small = dialog.font();
  small.setPixelSize(10);
  dialog.setFont(small);
  dialog.setGeometry(100, 100, 300, 200);
  auto* edit = new QLineEdit(&dialog);
  edit->setGeometry(10, 20, 120, 24);
  auto* combo = new QComboBox(&dialog);
  combo->setGeometry(10, 60, 120, 24);
  auto* picture = new QLabel(&dialog);
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::blue);
  picture->setPixmap(pixmap);
  picture->setGeometry(200, 20, 32, 32);

  zeph::CQtDialogWindow window(dialog);
  // Children are listed in creation order: edit, combo, picture label.
  ASSERT_EQ(window.GetChildCount(), 3);
  EXPECT_EQ(window.GetChildKind(0), zeph::DialogChildKind::kOther);
  EXPECT_EQ(window.GetChildKind(1), zeph::DialogChildKind::kComboBox);
  EXPECT_EQ(window.GetChildKind(2), zeph::DialogChildKind::kRealSizePicture);

  zeph::DcFont large;
  large.face = QStringLiteral("Arial");
  large.height = 20;
  const zeph::TextMetrics before = window.GetOwnFontMetrics();
  const zeph::TextMetrics after = window.GetFontMetrics(large);
  // A line is height plus external leading, and vertical scaling uses the ratio of the two lines.
  const int oldLine = before.height + before.externalLeading;
  const int newLine = after.height + after.externalLeading;
  ASSERT_GT(newLine, oldLine);
  ScaleDialogToFont(window, large);

  // Widths scale by the ratio of average character widths and heights by the ratio of lines, with
  // integer division. For example, lines of 12 and 24 turn 200 into 400 and a top of 20 into 40.
  EXPECT_EQ(dialog.width(), 300 * after.averageCharWidth / before.averageCharWidth);
  EXPECT_EQ(dialog.height(), 200 * newLine / oldLine);
  EXPECT_EQ(dialog.font().pixelSize(), 20);
  EXPECT_EQ(edit->font().pixelSize(), 20);
  EXPECT_EQ(edit->geometry().top(), 20 * newLine / oldLine);
  // QRect::right() is left + width - 1, so adding 1 gives the edge at 10 + 120 = 130 before
  // scaling.
  EXPECT_EQ(edit->geometry().right() + 1, 130 * after.averageCharWidth / before.averageCharWidth);
  // A real-size picture keeps its 32 x 32 size instead of scaling with the font.
  EXPECT_EQ(picture->size(), QSize(32, 32));
}

}  // namespace
