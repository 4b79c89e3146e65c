// The program's windows as a person meets them: every dialog and sheet the menus open, grabbed
// under render/dialogs/ for a person to look at and checked for what a person would see amiss
// (an empty strip under the controls, tabs out of sight, a sheet changing size from tab to
// tab, a window off the screen or away from the main window's middle); the values bar's edit
// box and lists; the Real world scale list; the main window's place on the screen.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include "app/mainframe.h"
#include "app/managersheet.h"
#include "controls/dialogplus.h"
#include "controls/edits.h"
#include "editor/editorstate.h"
#include "editor/toolparams.h"
#include "program/program_fixture.h"
#include "support/datafolders.h"
#include "support/options.h"

namespace zeph::testing {
namespace {

QString DialogsDir() {
  QDir dir(QStringLiteral(ZEPH_RENDER_DIR));
  dir.cdUp();
  const QString path = dir.filePath(QStringLiteral("dialogs"));
  QDir().mkpath(path);
  return path;
}

void SaveDialogShot(QWidget& window, const QString& name) {
  EXPECT_TRUE(window.grab().save(QDir(DialogsDir()).filePath(name + QStringLiteral(".png"))))
      << name.toStdString();
}

// The lowest bottom edge of the window's visible controls, in the window's coordinates.
int LowestControl(const QWidget& window) {
  int lowest = 0;
  for (const QWidget* child : window.findChildren<QWidget*>()) {
    if (child->isWindow() || !child->isVisible()) continue;
    const QRect r(child->mapTo(&window, QPoint(0, 0)), child->size());
    lowest = std::max(lowest, r.bottom() + 1);
  }
  return lowest;
}

// No empty strip along the bottom: the window is no taller than its layout asks and keeps
// that size, and its lowest control (the buttons, where they run along the bottom) ends
// within the layout's margin of the window's bottom edge.
void ExpectNoEmptyStrip(const QWidget& window, const QString& name) {
  const QLayout* layout = window.layout();
  if (layout == nullptr) {
    ADD_FAILURE() << name.toStdString() << " has no layout";
    return;
  }
  const int margin = layout->contentsMargins().bottom();
  const int wanted = std::max(window.sizeHint().height(), window.minimumHeight());
  EXPECT_LE(window.height(), wanted + 2) << name.toStdString() << ": taller than its layout";
  // A dialog keeps its size, so the window manager draws no resize handle along its bottom.
  EXPECT_EQ(window.minimumSize(), window.maximumSize()) << name.toStdString() << ": resizable";
  EXPECT_LE(window.height() - LowestControl(window), margin + 2)
      << name.toStdString() << ": an empty strip under its controls";
  // A row of buttons along the bottom has nothing below it.
  for (const QDialogButtonBox* box : window.findChildren<QDialogButtonBox*>()) {
    if (!box->isVisible() || box->orientation() != Qt::Horizontal) continue;
    const int boxBottom = box->mapTo(&window, QPoint(0, box->height())).y();
    EXPECT_GE(boxBottom, LowestControl(window)) << name.toStdString() << ": a control below its buttons";
  }
}

// The window opens whole on the screen, its title bar included, centred over the main window
// (which fills the screen): to within the frame the window manager adds and the change of size
// as the window fits its layout, which the centring could not count before it was shown.
void ExpectPlacedOverTheMainWindow(const QWidget& window, const QWidget& main,
                                   const QString& name) {
  const QRect screen = window.screen()->availableGeometry();
  const QRect frame = window.frameGeometry();
  EXPECT_TRUE(screen.contains(frame))
      << name.toStdString() << " reaches off the screen: at (" << frame.x() << ", " << frame.y()
      << ") size " << frame.width() << " x " << frame.height();
  const QPoint centre = frame.center();
  const QPoint over = main.frameGeometry().center();
  EXPECT_LE(std::abs(centre.x() - over.x()), 24)
      << name.toStdString() << " is not centred across the main window";
  EXPECT_LE(std::abs(centre.y() - over.y()), 40)
      << name.toStdString() << " is not centred down the main window";
}

// Closes a dialog as a person does: Cancel or Close, or OK where there is neither.
void Close(QWidget& window) {
  // A list left open (the Real world scale's) closes first, as Escape closes it.
  for (int i = 0; i < 3 && QApplication::activePopupWidget() != nullptr; ++i) {
    QApplication::activePopupWidget()->close();
    Settle(20);
  }
  for (const char* text : {"Cancel", "Close"}) {
    if (CPerson::FindButton(window, QString::fromLatin1(text)) != nullptr) {
      return CPerson::Press(window, QString::fromLatin1(text));
    }
  }
  CPerson::Press(window, QStringLiteral("OK"));
}

class DialogsTest : public ProgramTest {
 protected:
  // The next dialog is grabbed and checked, then closed.
  void ExpectDialog(const QString& name) {
    m_person.Expect(name, [this, name](QWidget& window) {
      Settle(30);
      SaveDialogShot(window, name);
      ExpectNoEmptyStrip(window, name);
      ExpectPlacedOverTheMainWindow(window, Frame(), name);
      Close(window);
    });
  }

  // The next sheet: every tab clicked in turn, each grabbed (and looked at, when look is
  // given); the tabs are all in sight and the sheet keeps its opening size.
  void ExpectSheet(const QString& name, std::function<void(QWidget& page)> look = nullptr) {
    m_person.Expect(name, [this, name, look](QWidget& window) {
      Settle(30);
      ExpectPlacedOverTheMainWindow(window, Frame(), name);
      auto* tabs = window.findChild<QTabWidget*>();
      if (tabs == nullptr) {
        ADD_FAILURE() << name.toStdString() << " has no tabs";
        return Close(window);
      }
      ExpectNoEmptyStrip(window, name);
      const QSize opening = window.size();
      QTabBar* bar = tabs->tabBar();
      for (const QToolButton* arrow : bar->findChildren<QToolButton*>()) {
        EXPECT_FALSE(arrow->isVisible()) << name.toStdString() << ": the tabs scroll";
      }
      for (int i = 0; i < tabs->count(); ++i) {
        EXPECT_TRUE(bar->rect().contains(bar->tabRect(i)))
            << name.toStdString() << ": tab " << i << " is out of sight";
        ClickAt(bar, bar->tabRect(i).center());
        Settle(30);
        EXPECT_EQ(tabs->currentIndex(), i) << name.toStdString();
        EXPECT_EQ(window.size(), opening)
            << name.toStdString() << ": the sheet changed size on tab " << i;
        if (look && tabs->currentWidget() != nullptr) look(*tabs->currentWidget());
        SaveDialogShot(window, QStringLiteral("%1_%2").arg(name).arg(i));
      }
      Close(window);
    });
  }

  void Run(int command) {
    EXPECT_TRUE(Frame().RunCommand(command)) << command;
    Settle(30);
    if (m_person.Waiting() != 0) {
      ADD_FAILURE() << "command " << command << " opened no window";
      m_person.ForgetAnswers();
    }
  }
};

TEST_F(DialogsTest, EveryDialogFitsItsLayoutAndEverySheetItsTabs) {
  StartProgram();
  CreateDrawing();
  // The samples in a folder of a long name, wherever the build lies: the Manager's "Sample
  // files" page shows as much of it as fits, and the whole in its tool tip.
  const QString samples =
      QDir(QString::fromLocal8Bit(qgetenv("HOME")))
          .filePath(QStringLiteral("Samples of the school's own drawings/") + QString(160, u'x'));
  ASSERT_TRUE(QDir().mkpath(samples));
  g_samplesFolder = samples;
  bool samplesSeen = false;
  const auto lookAtSamples = [&samples, &samplesSeen](QWidget& page) {
    QLabel* folder = nullptr;
    for (QLabel* label : page.findChildren<QLabel*>()) {
      if (ControlIdOf(label) == kIdcSamplesFolder) folder = label;
    }
    if (folder == nullptr) return;
    samplesSeen = true;
    EXPECT_EQ(folder->toolTip(), samples);
    EXPECT_LE(folder->fontMetrics().horizontalAdvance(folder->text()), folder->width())
        << "the folder is cut: " << folder->text().toStdString();
    EXPECT_TRUE(folder->text().startsWith(QStringLiteral("/"))) << folder->text().toStdString();
    EXPECT_TRUE(folder->text().endsWith(QStringLiteral("xxxx"))) << folder->text().toStdString();
  };
  const struct {
    int command;
    const char* name;
    bool sheet;
  } windows[] = {
      {cmd::kOptionsName, "name", false},
      {cmd::kEditPrintingScale, "printing_scale", false},
      {cmd::kEditRealWorldScale, "real_world_scale", false},
      {cmd::kViewGrid, "grid", false},
      {cmd::kHelpAbout, "about", false},
      {cmd::kHelpCheckUpdates, "check_for_updates", false},
      {cmd::kViewObjectList, "object_list", false},
      {cmd::kSymbolLibrary, "symbol_library", false},
      {cmd::kEditDictionary, "dictionary", false},
      {cmd::kOptionsPreferences, "preferences", true},
      {cmd::kOptionsManager, "manager", true},
      {cmd::kFilePageSetup, "page_setup", true},
  };
  for (const auto& w : windows) {
    SCOPED_TRACE(w.name);
    if (!Frame().IsCommandEnabled(w.command)) {
      ADD_FAILURE() << w.name << " is disabled";
      continue;
    }
    if (w.sheet) {
      ExpectSheet(QString::fromLatin1(w.name), w.command == cmd::kOptionsManager
                                                   ? lookAtSamples
                                                   : std::function<void(QWidget&)>());
    } else {
      ExpectDialog(QString::fromLatin1(w.name));
    }
    Run(w.command);
  }
  EXPECT_TRUE(samplesSeen) << "the Manager's sheet showed no samples folder";
  // The file dialog's detail view shows its sizes and types whole.
  m_person.Expect(QStringLiteral("open"), [](QWidget& window) {
    Settle(30);
    auto* dialog = qobject_cast<QFileDialog*>(&window);
    auto* details = window.findChild<QTreeView*>(QStringLiteral("treeView"));
    EXPECT_NE(dialog, nullptr);
    EXPECT_NE(details, nullptr);
    if (dialog != nullptr && details != nullptr) {
      dialog->setViewMode(QFileDialog::Detail);
      // The samples beside the program: drawings of a few kilobytes.
      dialog->setDirectory(QStringLiteral(ZEPH_RENDER_DIR "/../../resources/Samples"));
      // The folder is read in the background.
      EXPECT_TRUE(QTest::qWaitFor(
          [details] { return details->model()->rowCount(details->rootIndex()) > 0; }, 3000));
      Settle(100);
      SaveDialogShot(window, QStringLiteral("open_details"));
      const QAbstractItemModel* model = details->model();
      const QModelIndex root = details->rootIndex();
      for (int row = 0; row < model->rowCount(root); ++row) {
        for (int column = 1; column <= 2; ++column) {
          const QString text = model->index(row, column, root).data().toString();
          EXPECT_GE(details->header()->sectionSize(column),
                    details->fontMetrics().horizontalAdvance(text))
              << "column " << column << " cuts \"" << text.toStdString() << "\"";
        }
      }
    }
    Close(window);
  });
  Run(cmd::kFileOpen);
}

// The list opens as the box gets the focus, marking the scale the box shows, or none.
TEST_F(DialogsTest, RealWorldScaleListMarksTheScaleInTheBox) {
  StartProgram();
  CreateDrawing();
  m_person.Expect(QStringLiteral("real world scale"), [](QWidget& window) {
    Settle(50);
    // The checks stop at the first that fails; the dialog is closed in any case.
    [&window] {
      auto* box = window.findChild<QComboBox*>();
      ASSERT_NE(box, nullptr);
      const auto marked = [box] {
        const QModelIndexList rows = box->view()->selectionModel()->selectedIndexes();
        return rows.isEmpty() ? QString() : rows.front().data().toString();
      };
      ASSERT_TRUE(box->view()->isVisible()) << "the list did not drop open";
      EXPECT_EQ(box->currentText(), QStringLiteral("1"));
      EXPECT_EQ(marked(), QStringLiteral("1"));
      KeyOnFocus(Qt::Key_Escape);
      Settle(30);
      // A scale the list does not hold: no entry is marked.
      box->lineEdit()->selectAll();
      TypeOnFocus(QStringLiteral("7"));
      KeyOnFocus(Qt::Key_Tab);
      Settle(30);
      KeyOnFocus(Qt::Key_Tab, Qt::ShiftModifier);
      Settle(50);
      ASSERT_TRUE(box->view()->isVisible()) << "the list did not drop open again";
      EXPECT_EQ(box->currentText(), QStringLiteral("7"));
      EXPECT_EQ(marked(), QString());
    }();
    Close(window);
  });
  Frame().RunCommand(cmd::kEditRealWorldScale);
  Settle(30);
  EXPECT_EQ(m_person.Waiting(), 0);
}

// The picture dialog's preview shows a picture, and in place of one too large to be drawn (a
// GIF of 38 bytes whose second frame lies far outside its screen of one pixel) the message in
// red on white.
TEST_F(DialogsTest, PicturePreviewShowsTheMessageForAPictureTooLargeToDraw) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString far = folder.filePath(QStringLiteral("far.gif"));
  {
    QFile file(far);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray screen("GIF89a\x01\0\x01\0\0\0\0", 13);
    const QByteArray first(",\0\0\0\0\x01\0\x01\0\0\x02\0", 12);
    const QByteArray second(",\x60\xea\x60\xea\x01\0\x01\0\0\x02\0", 12);  // at 60,000
    ASSERT_EQ(file.write(screen + first + second + ";"), 38);
  }
  const QString blue = folder.filePath(QStringLiteral("blue.png"));
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(QColor(0, 0, 255));
  ASSERT_TRUE(picture.save(blue, "PNG"));

  StartProgram();
  CreateDrawing();
  // Pixels of the dialog near a colour.
  const auto count = [](const QImage& shot, QRgb colour) {
    int n = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) {
        const QRgb p = shot.pixel(x, y);
        const int distance = std::abs(qRed(p) - qRed(colour)) +
                             std::abs(qGreen(p) - qGreen(colour)) +
                             std::abs(qBlue(p) - qBlue(colour));
        if (distance < 60) ++n;
      }
    return n;
  };
  int redForFar = -1;
  int blueForFar = -1;
  int blueForBlue = -1;
  m_person.Expect(QStringLiteral("picture"), [&](QWidget& window) {
    Settle(50);
    CPerson::TypeInto(window, 0, far);
    KeyOnFocus(Qt::Key_Tab);
    Settle(100);
    QImage shot = window.grab().toImage();
    redForFar = count(shot, qRgb(255, 0, 0));
    blueForFar = count(shot, qRgb(0, 0, 255));
    SaveDialogShot(window, QStringLiteral("picture_too_large"));
    CPerson::TypeInto(window, 0, blue);
    KeyOnFocus(Qt::Key_Tab);
    Settle(100);
    blueForBlue = count(window.grab().toImage(), qRgb(0, 0, 255));
    Close(window);
  });
  Frame().RunCommand(cmd::kEditPictureInsert);
  Settle(30);
  EXPECT_EQ(m_person.Waiting(), 0);
  EXPECT_GT(redForFar, 20);
  EXPECT_EQ(blueForFar, 0);
  EXPECT_GT(blueForBlue, 1000);
}

// The edit box shows whole lines of its font; a list of up to six entries shows them all
// without a scroll bar.
TEST_F(DialogsTest, ValuesBarEditAndListsShowWhole) {
  StartProgram();
  CreateDrawing();
  PickTool(kToolNewLine);
  ClickField(2);
  CZephoEdit* edit = View().GetValueEdit();
  ASSERT_TRUE(edit->isVisible());
  TypeOnFocus(QStringLiteral("12"));
  Settle(30);
  SaveShot(View(), QStringLiteral("values_bar_edit.png"));
  EXPECT_GE(edit->viewport()->height(), edit->fontMetrics().lineSpacing())
      << "the edit box is shorter than its font";
  KeyOnFocus(Qt::Key_Escape);
  Settle();

  const struct {
    int tool;
    int field;
    int entries;
  } lists[] = {{kToolFill, 10, 2}, {kToolDimension, 14, 3}, {kToolNewLine, 1, 6}};
  for (const auto& l : lists) {
    PickTool(l.tool);
    ClickField(l.field);
    CViewList* list = View().GetValueList();
    ASSERT_TRUE(list->isVisible()) << "field " << l.field;
    EXPECT_EQ(list->count(), l.entries);
    SaveShot(View(), QStringLiteral("values_bar_list_%1.png").arg(l.field));
    EXPECT_FALSE(list->verticalScrollBar()->isVisible()) << "field " << l.field;
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible()) << "field " << l.field;
    for (int i = 0; i < list->count(); ++i) {
      EXPECT_TRUE(list->viewport()->rect().contains(list->visualItemRect(list->item(i))))
          << "field " << l.field << " entry " << i << " is cut";
    }
    KeyOnFocus(Qt::Key_Escape);
    Settle();
  }
}

// The main window fills the screen's available area, wherever a window manager maximises it
// or not; restored, it takes the saved rectangle, or 80% of the area, centred.
TEST_F(DialogsTest, MainWindowFillsTheScreenAndRestoresToItsPlace) {
  StartProgram();
  CMainFrame& frame = Frame();
  const QRect available = frame.screen()->availableGeometry();
  EXPECT_EQ(frame.frameGeometry().size(), available.size());
  EXPECT_EQ(frame.GetWindowState(), kWindowMaximised);
  frame.showNormal();
  (void)QTest::qWaitFor([&] { return frame.geometry() == CMainFrame::DefaultRestoreRect(available); },
                  2000);
  EXPECT_EQ(frame.geometry(), CMainFrame::DefaultRestoreRect(available));
  EXPECT_NEAR(frame.width(), available.width() * 0.8, 1);
  EXPECT_NEAR(frame.height(), available.height() * 0.8, 1);
  EXPECT_EQ(frame.geometry().center(), available.center());
  SaveDialogShot(frame, QStringLiteral("main_window_restored"));
}

TEST_F(DialogsTest, MainWindowRestoresTheSavedRectangle) {
  StartProgram();
  CMainFrame& frame = Frame();
  // As read at start-up from the settings.
  g_windowPosition = {120, 90, 700, 500};
  g_windowPositionValid = 1;
  frame.showNormal();
  const QRect saved(120, 90, 700, 500);
  (void)QTest::qWaitFor([&] { return frame.geometry() == saved; }, 2000);
  EXPECT_EQ(frame.geometry(), saved);
}

}  // namespace
}  // namespace zeph::testing
