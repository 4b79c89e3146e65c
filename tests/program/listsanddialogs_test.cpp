// Lists and dialogs as a person meets them: the file dialog lists a folder without reading any
// file in it; Object > Delete takes a hidden object whole, and Undo brings it back whole, on
// the screen while the hidden objects are shown; the object list moves from corner to corner
// as often as its triangles are clicked and shows its widest name whole; Return in the printing scale's box presses OK with
// the value typed; and the print preview of a drawing of several pages opens on its first
// page.
#include <sys/inotify.h>
#include <unistd.h>

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <map>
#include <memory>

#include "app/mainframe.h"
#include "common/findchild.h"
#include "controls/filetypes.h"
#include "editor/tickelements.h"
#include "platform/qt/imagecontext.h"
#include "program/program_fixture.h"
#include "support/fontspec.h"
#include "support/screen.h"

namespace zeph::testing {
namespace {

// The names of the files of a folder that were opened while it was watched.
class COpenWatch {
 public:
  explicit COpenWatch(const QString& folder) {
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd >= 0) inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_OPEN | IN_ACCESS);
  }
  ~COpenWatch() {
    if (m_fd >= 0) close(m_fd);
  }
  bool IsWatching() const { return m_fd >= 0; }
  // The files opened or read since the last call; the folder itself, listed, is none.
  QStringList OpenedFiles() {
    QStringList names;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      const ssize_t got = read(m_fd, buffer, sizeof buffer);
      if (got <= 0) break;
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0 && (event->mask & IN_ISDIR) == 0) {
          const QString name = QFile::decodeName(event->name);
          if (!names.contains(name)) names << name;
        }
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return names;
  }

 private:
  int m_fd = -1;
};

class ListsAndDialogsTest : public ProgramTest {
 protected:
  CTickElements* ObjectList() { return zeph::testing::FindChildOfType<CTickElements>(View()); }

  // A menu command as its entry runs it; fails when it is disabled.
  void Run(int command) {
    ASSERT_TRUE(Frame().IsCommandEnabled(command)) << "command " << command << " is disabled";
    EXPECT_TRUE(Frame().RunCommand(command)) << command;
    Settle(30);
  }

  // A line, and a copy of it put into an object of its own named "Gate" and hidden with
  // Object > Hide; Object > Delete is then the tool. Answers the copy.
  CDrawItem* HideACopyAsGate() {
    EXPECT_NE(DrawLine({100, 100}, {300, 100}), nullptr);
    // A copy goes into an object of its own, which is named and hidden.
    PickTool(kToolCopy);
    Click({200, 100});
    PressPromptButton(kIdPromptOK);
    Drag({300, 100}, {300, 220});
    if (Count() != 2) {
      ADD_FAILURE() << "the copy was not made";
      return nullptr;
    }
    CDrawItem* copy = Item(1);
    const int gate = copy->GetObjectNumber();
    EXPECT_NE(Item(0)->GetObjectNumber(), gate);
    PickTool(kToolObject, 1);
    Click(PixelOf(StartOf(copy)));
    ClickField(80);
    TypeValue(QStringLiteral("Gate"));
    EXPECT_EQ(Doc().FindObjectByName(QStringLiteral("Gate")), gate);
    PickTool(kToolObject, 3);
    Click(PixelOf(StartOf(copy)));
    PickTool(kToolObject, 4);
    EXPECT_TRUE(copy->IsHidden() && copy->IsInvisible()) << "the copy was not hidden";
    return copy;
  }

  // Object > Delete: the object ticked in the list, then OK.
  void DeleteObjectByTheList(int object) {
    CTickElements* list = ObjectList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isVisible());
    const int row = Doc().FindObjectIndex(object);
    ASSERT_GE(row, 0);
    MoveTo(list, list->RowPoint(row));
    ClickAt(list, list->RowPoint(row));
    Settle();
    PressPromptButton(kIdPromptOK);
  }

  int ItemsOfObject(int object) {
    int found = 0;
    for (int i = 0; i < Count(); ++i) found += Item(i)->GetObjectNumber() == object ? 1 : 0;
    return found;
  }
};

TEST_F(ListsAndDialogsTest, TheFileDialogNamesTypesFromTheNamesAndOpensNoFileItLists) {
  StartProgram();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
  const struct {
    const char* name;
    QByteArray bytes;
  } files[] = {
      {"picture.zpd", png},  // a drawing by its name, a picture by its bytes
      {"photo.png", QByteArray("Dear diary, today I drew.\n")},
      {"notes", png},
  };
  for (const auto& file : files) {
    QFile out(folder.filePath(QString::fromLatin1(file.name)));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(file.bytes);
  }
  COpenWatch watch(folder.path());
  ASSERT_TRUE(watch.IsWatching());

  auto types = std::make_shared<std::map<QString, QString>>();
  m_person.Expect(QStringLiteral("open"), [&folder, types](QWidget& window) {
    auto* dialog = qobject_cast<QFileDialog*>(&window);
    auto* details = window.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (dialog == nullptr || details == nullptr) {
      ADD_FAILURE() << "not the file dialog: " << window.windowTitle().toStdString();
      return CPerson::Press(window, QStringLiteral("Cancel"));
    }
    // Every file shown, in the folder of the test.
    dialog->selectNameFilter(dialog->nameFilters().constLast());
    dialog->setDirectory(folder.path());
    // The folder is read in the background; the types follow the names.
    const QAbstractItemModel* model = details->model();
    const auto listed = [&] {
      types->clear();
      const QModelIndex root = details->rootIndex();
      for (int row = 0; row < model->rowCount(root); ++row) {
        const QString type = model->index(row, 2, root).data().toString();
        if (!type.isEmpty()) (*types)[model->index(row, 0, root).data().toString()] = type;
      }
      return types->size() == 3;
    };
    EXPECT_TRUE(QTest::qWaitFor(listed, 5000)) << "the folder was not listed with its types";
    Settle(200);
    CPerson::Press(window, QStringLiteral("Cancel"));
  });
  Run(cmd::kFileOpen);
  EXPECT_EQ(m_person.Waiting(), 0) << "the Open dialog did not open";

  EXPECT_EQ(watch.OpenedFiles(), QStringList()) << "files were opened to list them";
  const QMimeDatabase mimes;
  EXPECT_EQ((*types)[QStringLiteral("picture.zpd")], g_fileTypes[0].GetFileTypeName());
  for (const char* name : {"photo.png", "notes"}) {
    const QString path = folder.filePath(QString::fromLatin1(name));
    const QMimeType byBytes = mimes.mimeTypeForFile(path, QMimeDatabase::MatchContent);
    EXPECT_NE((*types)[QString::fromLatin1(name)], byBytes.comment())
        << name << " was named by its bytes";
  }
}

TEST_F(ListsAndDialogsTest, ObjectDeleteTakesAHiddenObjectWholeAndUndoBringsItBack) {
  StartProgram();
  CreateDrawing();
  CDrawItem* copy = HideACopyAsGate();
  ASSERT_NE(copy, nullptr);
  const int gate = copy->GetObjectNumber();
  DeleteObjectByTheList(gate);
  const auto itemsOfGate = [this, gate] { return ItemsOfObject(gate); };
  EXPECT_EQ(Doc().FindObjectByName(QStringLiteral("Gate")), -1) << "the name was kept";
  EXPECT_EQ(itemsOfGate(), 0) << "the hidden items were kept";
  // Nothing of it comes back with the hidden objects.
  PickTool(kToolNewLine);
  if (Frame().IsCommandEnabled(cmd::kViewHidden)) {
    Run(cmd::kViewHidden);
    EXPECT_EQ(itemsOfGate(), 0);
    if (Frame().IsCommandEnabled(cmd::kViewHidden)) Run(cmd::kViewHidden);
  }
  ASSERT_EQ(Count(), 1);

  // One Undo brings back both, the items still hidden.
  KeyOnFocus(Qt::Key_Z, Qt::ControlModifier);
  Settle();
  EXPECT_EQ(Doc().FindObjectByName(QStringLiteral("Gate")), gate) << "the name did not come back";
  ASSERT_EQ(itemsOfGate(), 1) << "the items did not come back";
  for (int i = 0; i < Count(); ++i) {
    if (Item(i)->GetObjectNumber() == gate) {
      EXPECT_TRUE(Item(i)->IsHidden());
    }
  }
  // And Redo takes both again.
  KeyOnFocus(Qt::Key_Y, Qt::ControlModifier);
  Settle();
  EXPECT_EQ(Doc().FindObjectByName(QStringLiteral("Gate")), -1);
  EXPECT_EQ(itemsOfGate(), 0);
}

TEST_F(ListsAndDialogsTest, UndoOfDeletingAHiddenObjectShownByTheViewShowsItAgain) {
  StartProgram();
  CreateDrawing();
  CDrawItem* copy = HideACopyAsGate();
  ASSERT_NE(copy, nullptr);
  const int gate = copy->GetObjectNumber();
  const DrawingPoint start = StartOf(copy);
  const DrawingPoint end = EndOf(copy);
  Run(cmd::kViewHidden);
  ASSERT_FALSE(copy->IsInvisible()) << "View > Hidden objects did not show the copy";
  DeleteObjectByTheList(gate);
  ASSERT_EQ(ItemsOfObject(gate), 0);
  PickTool(kToolNewLine);
  EXPECT_FALSE(Frame().IsCommandEnabled(cmd::kViewHidden)) << "no hidden object is left";

  KeyOnFocus(Qt::Key_Z, Qt::ControlModifier);
  Settle();
  ASSERT_EQ(ItemsOfObject(gate), 1) << "the items did not come back";
  CDrawItem* back = FindLine(start, end);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->IsHidden());
  EXPECT_FALSE(back->IsInvisible()) << "the hidden objects are shown, but not this one";
  // The menu entry can take them off the screen again, and is ticked.
  Frame().Commands().UpdateActions();
  EXPECT_TRUE(Frame().IsCommandEnabled(cmd::kViewHidden));
  QAction* entry = Frame().Commands().Action(cmd::kViewHidden);
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(entry->isChecked());
  // And it is on the screen: the middle of the line is drawn.
  const QPoint middle = (PixelOf(start) + PixelOf(end)) / 2;
  const QImage screen = DrawingScreen();
  int drawn = 0;
  for (int dy = -1; dy <= 1; ++dy) {
    drawn += screen.pixel(middle + QPoint(0, dy)) != screen.pixel(middle + QPoint(40, 40)) ? 1 : 0;
  }
  EXPECT_GT(drawn, 0) << "the line is not on the screen";
  ExpectScreenIsARedraw(QStringLiteral("hidden-undo"));
  // Redo takes it again, and the entry with it.
  KeyOnFocus(Qt::Key_Y, Qt::ControlModifier);
  Settle();
  EXPECT_EQ(ItemsOfObject(gate), 0);
  EXPECT_FALSE(Frame().IsCommandEnabled(cmd::kViewHidden));
  ExpectScreenIsARedraw(QStringLiteral("hidden-redo"));
}

TEST_F(ListsAndDialogsTest, EveryCornerTriangleMovesTheObjectListAgainAndAgain) {
  StartProgram();
  CreateDrawing();
  ASSERT_NE(DrawLine({100, 100}, {300, 100}), nullptr);
  PickTool(kToolDelete);
  CTickElements* list = ObjectList();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->isVisible());
  // Round the corners twice, one click each; every corner's triangle is used on the way.
  const int corners[] = {CTickElements::kBottomLeft,  CTickElements::kTopLeft,
                         CTickElements::kBottomRight, CTickElements::kTopRight,
                         CTickElements::kBottomRight, CTickElements::kBottomLeft,
                         CTickElements::kTopRight,    CTickElements::kTopLeft};
  const QRect area = Window().geometry();
  for (const int corner : corners) {
    SCOPED_TRACE(corner);
    ASSERT_NE(list->GetCorner(), corner);
    MoveTo(list, list->CornerPoint(corner));
    ClickAt(list, list->CornerPoint(corner));
    Settle(30);
    ASSERT_EQ(list->GetCorner(), corner) << "the triangle did not move the list";
    EXPECT_TRUE(list->isVisible());
    // The list's middle lies in that quarter of the drawing area.
    const QPoint middle = list->geometry().center();
    const bool right = corner == CTickElements::kTopRight || corner == CTickElements::kBottomRight;
    const bool bottom =
        corner == CTickElements::kBottomLeft || corner == CTickElements::kBottomRight;
    EXPECT_EQ(middle.x() > area.center().x(), right);
    EXPECT_EQ(middle.y() > area.center().y(), bottom);
  }
}

TEST_F(ListsAndDialogsTest, ReturnInThePrintingScaleTakesItAndThePreviewOpensOnPageOne) {
  if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "a printer is installed";
  StartProgram();
  CreateDrawing();
  ASSERT_NE(DrawLine({200, 100}, {600, 650}), nullptr);
  // A scale that spreads the line over several pages, typed and taken with Return.
  m_person.Expect(QStringLiteral("printing scale"), [](QWidget& window) {
    auto* box = window.findChild<QComboBox*>();
    if (box == nullptr || box->lineEdit() == nullptr) {
      ADD_FAILURE() << "no scale box in " << window.windowTitle().toStdString();
      return CPerson::Press(window, QStringLiteral("Cancel"));
    }
    ClickAt(box->lineEdit(), box->lineEdit()->rect().center());
    KeyOnFocus(Qt::Key_A, Qt::ControlModifier);
    TypeOnFocus(QStringLiteral("0.5"));
    KeyOnFocus(Qt::Key_Return);
  });
  Run(cmd::kEditPrintingScale);
  Settle(50);
  EXPECT_EQ(m_person.Waiting(), 0) << "the printing scale did not open";
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "Return did not close the dialog";
  EXPECT_EQ(Doc().GetPrintingScale(), 0.5) << "the scale taken is not the one typed";

  Run(cmd::kFilePreview);
  QPrintPreviewWidget* preview = Frame().GetPreviewWidget();
  ASSERT_NE(preview, nullptr);
  Settle(200);
  SaveShot(Frame(), QStringLiteral("preview_opened.png"));
  ASSERT_GE(preview->pageCount(), 2) << "the scale did not spread the drawing";
  EXPECT_EQ(preview->currentPage(), 1);
  EXPECT_EQ(preview->viewMode(), QPrintPreviewWidget::SinglePageView);
  Frame().EndPreview();
  Settle();
}

// The object list is as wide as its widest name: the name shows whole, none of its last
// letter cut by the window's edge.
TEST_F(ListsAndDialogsTest, TheObjectListShowsItsWidestNameWhole) {
  StartProgram();
  CreateDrawing();
  ASSERT_NE(DrawLine({100, 100}, {300, 100}), nullptr);
  const QString name = QStringLiteral("WWWWWWWWWWWWWWW");
  PickTool(kToolObject, 1);
  Click({200, 100});
  ClickField(80);
  TypeValue(name);
  ASSERT_GT(Doc().FindObjectByName(name), 0);
  PickTool(kToolDelete);
  CTickElements* list = ObjectList();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->isVisible());
  ASSERT_EQ(list->GetRowCount(), 1);
  MoveTo(&View(), {2, 2});
  Settle(30);

  // The name alone in the list's font on the list's background: the columns it inks.
  const int h = list->GetRowHeight();
  CFontSpec spec;
  spec.Set(QStringLiteral("Arial"), 8, false, false);
  zeph::DcFont font;
  ASSERT_EQ(spec.CreateFont(&font, nullptr, 100, 0), 1);
  QImage alone(400, h, QImage::Format_RGB32);
  {
    zeph::CImageContext dc(alone);
    dc.FillRect({0, 0, alone.width(), h}, g_colourTable[20]);
    dc.SelectFont(font);
    dc.SetTextColour(g_foregroundColour);
    dc.SetBkMode(zeph::BkMode::kTransparent);
    dc.TextOut(0, 0, name);
  }
  const auto inkColumns = [](const QImage& image, QRgb background, int left, int right, int top,
                             int bottom) {
    int first = -1;
    int last = -1;
    for (int x = left; x < right; ++x) {
      for (int y = top; y < bottom; ++y) {
        if (image.pixel(x, y) != background) {
          if (first < 0) first = x;
          last = x;
          break;
        }
      }
    }
    return first < 0 ? 0 : last - first + 1;
  };
  const int wanted = inkColumns(alone, alone.pixel(alone.width() - 1, 0), 0, alone.width(), 0, h);
  ASSERT_GT(wanted, 100);
  // The row in the list, right of its tick box and inside the frame; the bottom corner's
  // triangle lies below the letters.
  const QImage shown = list->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const int left = 5 + h + 1;
  SaveShot(*list, QStringLiteral("object-list-widest-name.png"));
  EXPECT_EQ(inkColumns(shown, shown.pixel(left, 2), left, shown.width() - 1, 6, 6 + h - 2), wanted)
      << "the name is cut at the list's edge";
}

}  // namespace
}  // namespace zeph::testing
