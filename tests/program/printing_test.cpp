// Printing as a person meets it on a machine with no printer installed: File > Printer setup
// is the printer set-up (its own title, OK and Cancel) and prints nothing; File > Print offers
// a PDF file named after the drawing in the person's documents folder, and writes it there
// without following a link planted at that name.
#include <unistd.h>
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QTabWidget>
#include <QTest>

#include "app/pagesetupsheet.h"
#include "items/valuefields.h"
#include "program/program_fixture.h"

namespace zeph::testing {
namespace {

QString Plain(QString text) {
  text.remove(u'&');
  const qsizetype tab = text.indexOf(u'\t');
  if (tab >= 0) text.truncate(tab);
  return text;
}

// Every PDF file under folder.
QStringList PdfFilesUnder(const QString& folder) {
  QStringList found;
  QDirIterator it(folder, {QStringLiteral("*.pdf"), QStringLiteral("*.PDF")},
                  QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) found << it.next();
  return found;
}

class PrintingTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    if (IsSkipped()) return;
    if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "a printer is installed";
    m_documents = QDir(QDir::homePath()).filePath(QStringLiteral("Documents"));
    ASSERT_TRUE(QDir().mkpath(m_documents));
  }

  // Opens a menu of the menu bar and clicks its entry, as the mouse does.
  void ChooseMenu(const QString& menu, const QString& entry) {
    QMenuBar* bar = Frame().menuBar();
    QAction* top = nullptr;
    for (QAction* a : bar->actions()) {
      if (Plain(a->text()) == menu) top = a;
    }
    ASSERT_NE(top, nullptr) << menu.toStdString();
    ASSERT_NE(top->menu(), nullptr);
    ClickAt(bar, bar->actionGeometry(top).center());
    QMenu* popup = top->menu();
    ASSERT_TRUE(QTest::qWaitFor([popup] { return popup->isVisible(); }, 2000)) << "no menu";
    Settle(50);
    QAction* item = nullptr;
    for (QAction* a : popup->actions()) {
      if (Plain(a->text()) == entry) item = a;
    }
    ASSERT_NE(item, nullptr) << entry.toStdString();
    ASSERT_TRUE(item->isEnabled()) << entry.toStdString();
    ClickAt(popup, popup->actionGeometry(item).center());
    Settle(100);
  }

  // File > Print preview, as it first shows the page: the picture of its view, and the page
  // in it (the white of the picture).
  QImage ShowPreview(const QString& shot, QRect& page) {
    EXPECT_TRUE(Frame().RunCommand(cmd::kFilePreview));
    QPrintPreviewWidget* preview = Frame().GetPreviewWidget();
    if (preview == nullptr) {
      ADD_FAILURE() << "no preview";
      return {};
    }
    Settle(300);
    SaveShot(Frame(), shot);
    auto* view = preview->findChild<QGraphicsView*>();
    if (view == nullptr) {
      ADD_FAILURE() << "no view in the preview";
      return {};
    }
    const QImage shown = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    page = {};
    for (int y = 0; y < shown.height(); ++y) {
      for (int x = 0; x < shown.width(); ++x) {
        if (shown.pixel(x, y) == qRgb(255, 255, 255)) page |= QRect(x, y, 1, 1);
      }
    }
    return shown;
  }

  QString m_documents;
};

TEST_F(PrintingTest, PrinterSetupIsTheSetUpAndItsOkPrintsNothing) {
  StartProgram();
  CreateDrawing();
  DrawLine({200, 200}, {500, 300});
  const QStringList before = PdfFilesUnder(QDir::homePath()) + PdfFilesUnder(QDir::tempPath());

  QString title;
  QStringList buttons;
  m_person.Expect(QStringLiteral("the printer set-up"), [&](QWidget& window) {
    title = window.windowTitle();
    buttons = CPerson::ButtonTexts(window);
    CPerson::Press(window, QStringLiteral("OK"));
  });
  ChooseMenu(QStringLiteral("File"), QStringLiteral("Printer setup..."));
  ASSERT_TRUE(QTest::qWaitFor([this] { return m_person.Waiting() == 0; }, 5000));
  Settle(200);
  EXPECT_EQ(title, QStringLiteral("Printer setup"));
  QStringList plain;
  for (const QString& b : buttons) plain << Plain(b);
  EXPECT_TRUE(plain.contains(QStringLiteral("OK"))) << plain.join(u',').toStdString();
  EXPECT_TRUE(plain.contains(QStringLiteral("Cancel"))) << plain.join(u',').toStdString();
  EXPECT_FALSE(plain.contains(QStringLiteral("Print"))) << plain.join(u',').toStdString();
  // Nothing was printed: no PDF file anywhere the program could write one.
  EXPECT_EQ(PdfFilesUnder(QDir::homePath()) + PdfFilesUnder(QDir::tempPath()), before);
}

TEST_F(PrintingTest, PrintOffersTheDrawingsNameInTheDocumentsFolderAndFollowsNoLink) {
  StartProgram();
  CreateDrawing();
  DrawLine({200, 200}, {500, 300});
  // Another file of the person's, and a link to it at the name the print offers.
  const QString victim = QDir(QDir::homePath()).filePath(QStringLiteral("victim.txt"));
  {
    QFile file(victim);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep");
  }
  const QString offered = QDir(m_documents).filePath(QStringLiteral("Untitled.pdf"));
  ASSERT_EQ(
      ::symlink(QFile::encodeName(victim).constData(), QFile::encodeName(offered).constData()), 0);

  QString fileField;
  m_person.Expect(QStringLiteral("the print dialog"), [&](QWidget& window) {
    for (QLineEdit* edit : window.findChildren<QLineEdit*>()) {
      if (edit->isVisible() && edit->text().endsWith(QStringLiteral(".pdf")))
        fileField = edit->text();
    }
    CPerson::Press(window, QStringLiteral("Print"));
  });
  // The name is taken: the dialog asks before replacing it.
  m_person.Expect(QStringLiteral("replace the file"),
                  [](QWidget& window) { CPerson::Press(window, QStringLiteral("Yes")); });
  ChooseMenu(QStringLiteral("File"), QStringLiteral("Print..."));
  ASSERT_TRUE(QTest::qWaitFor([this] { return m_person.Waiting() == 0; }, 5000));
  Settle(300);
  EXPECT_EQ(fileField, offered);

  // The PDF file took the name; the file the link named is as it was.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo(offered).isSymLink(); }, 5000));
  QFile pdf(offered);
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_TRUE(pdf.read(5).startsWith("%PDF"));
  QFile kept(victim);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("keep"));
  // Nothing in the shared temporary folder.
  EXPECT_TRUE(PdfFilesUnder(QDir::tempPath()).isEmpty());
}

// The preview at the automatic scale holds the whole drawing: a text at its right, after a
// circle enlarged and an arc stretched and the stretch undone, shows on the page beside them
// rather than beyond the page's edge.
TEST_F(PrintingTest, ThePreviewAtTheAutomaticScaleHoldsATextAtTheDrawingsRight) {
  StartProgram();
  CreateDrawing();
  ASSERT_LE(Doc().GetPrintingScale(), 0.0) << "the drawing does not print at the automatic scale";
  // The item at chosen, by the factor typed in the field, about the fixed point.
  const auto transform = [this](int tool, int field, const char* factor, QPoint chosen,
                                QPoint fixed) {
    PickTool(tool);
    ClickField(field);
    TypeValue(QString::fromLatin1(factor));
    Click(chosen);
    PressPromptButton(kIdPromptOK);
    Click(fixed);
  };
  PickTool(kToolCircle);
  Click({300, 300});
  Click({340, 300});
  transform(kToolEnlarge, kFieldEnlargeFactorCount, "1.5", {340, 300}, {300, 300});
  PickTool(kToolArc);
  Click({200, 420});
  Click({300, 420});
  Click({250, 380});
  transform(kToolStretch, kFieldStretchFactorCount, "2", {250, 380}, {250, 420});
  ASSERT_EQ(ItemsOfKind(kItemEllipseArc).size(), 1U);
  KeyOnFocus(Qt::Key_Z, Qt::ControlModifier);
  Settle(50);
  ASSERT_EQ(ItemsOfKind(kItemArc).size(), 1U);
  PickTool(kToolText);
  Click({600, 300});
  TypeOnFocus(QStringLiteral("Hello world"));
  KeyOnFocus(Qt::Key_Return);
  Settle();
  ASSERT_EQ(ItemsOfKind(kItemText).size(), 1U);

  QRect page;
  const QImage shown = ShowPreview(QStringLiteral("preview_text_right.png"), page);
  // The footer stands in the page's lowest quarter.
  ASSERT_GT(page.width(), 100);
  // Ink in the right half of the page, above the footer: the text, and nothing else there.
  int ink = 0;
  for (int y = page.top(); y < page.top() + page.height() * 3 / 4; ++y) {
    for (int x = page.left() + page.width() / 2; x <= page.right(); ++x) {
      ink += qGray(shown.pixel(x, y)) < 128 ? 1 : 0;
    }
  }
  EXPECT_GT(ink, 50) << "the text is not on the page";
  Frame().EndPreview();
  Settle();
}

// A circle at the drawing's right edge, in a drawing wide enough that the page shows it at about
// half its size: the preview as it opens draws the whole circle, its right side too, although
// the page's printable area ends where the circle does.
TEST_F(PrintingTest, ThePreviewAtTheAutomaticScaleDrawsTheWholeOfACircleAtThePagesEdge) {
  StartProgram();
  CreateDrawing();
  ASSERT_LE(Doc().GetPrintingScale(), 0.0) << "the drawing does not print at the automatic scale";
  ASSERT_NE(DrawLine({40, 650}, {140, 650}), nullptr);
  PickTool(kToolCircle);
  Click({1000, 300});
  Click({1080, 300});
  ASSERT_EQ(ItemsOfKind(kItemCircle).size(), 1U);

  QRect page;
  const QImage shown = ShowPreview(QStringLiteral("preview_circle_right.png"), page);
  ASSERT_GT(page.width(), 100);
  // The circle's ink: the right half of the page, above the line.
  QRect circle;
  const int below = page.top() + page.height() * 3 / 4;
  for (int y = page.top(); y < below; ++y) {
    for (int x = page.left() + page.width() / 2; x <= page.right(); ++x) {
      if (qGray(shown.pixel(x, y)) < 128) circle |= QRect(x, y, 1, 1);
    }
  }
  ASSERT_GT(circle.height(), 40) << "no circle on the page";
  // Every row of the circle but the few at its top and foot crosses it on both sides of its
  // middle.
  const int middle = circle.center().x();
  int oneSided = 0;
  for (int y = circle.top() + 3; y <= circle.bottom() - 3; ++y) {
    bool left = false;
    bool right = false;
    for (int x = circle.left(); x <= circle.right(); ++x) {
      if (qGray(shown.pixel(x, y)) >= 128) continue;
      (x < middle ? left : right) = true;
    }
    oneSided += left != right ? 1 : 0;
  }
  EXPECT_EQ(oneSided, 0) << "the circle is cut at the page's edge";
  Frame().EndPreview();
  Settle();
}

// The preview's buttons take Enter as a person moves to them with Tab: Close ends the preview.
TEST_F(PrintingTest, EnterOnAPreviewButtonThatHasTheFocusPressesIt) {
  StartProgram();
  CreateDrawing();
  DrawLine({200, 200}, {500, 300});
  EXPECT_TRUE(Frame().RunCommand(cmd::kFilePreview));
  Settle(100);
  ASSERT_NE(Frame().GetPreviewWidget(), nullptr);
  QWidget* close = Frame().findChild<QWidget*>(QStringLiteral("PreviewClose"));
  ASSERT_NE(close, nullptr);
  for (int i = 0; i < 12 && QApplication::focusWidget() != close; ++i) {
    KeyOnFocus(Qt::Key_Tab);
    Settle();
  }
  ASSERT_EQ(QApplication::focusWidget(), close) << "Tab never reached Close";
  KeyOnFocus(Qt::Key_Return);
  Settle(50);
  EXPECT_EQ(Frame().GetPreviewWidget(), nullptr) << "Enter on Close left the preview open";
}

// Margins that leave no room on the paper: the Margins page refuses them with words that say
// so and stays open; a drawing that brings such margins (its file keeps them, a smaller paper
// can be chosen later) is refused by Print and Print preview with the same words.
TEST_F(PrintingTest, MarginsThatLeaveNoRoomOnThePaperAreRefusedWithWords) {
  StartProgram();
  CreateDrawing();
  DrawLine({200, 200}, {500, 300});
  const QString noRoom =
      QStringLiteral("The margins leave no room on the paper to print the drawing.");
  const double left = Doc().GetPrintSettings().GetLeftMargin();

  bool stayedOpen = false;
  m_person.Expect(QStringLiteral("page setup"), [&stayedOpen](QWidget& window) {
    ShowTab(window, QStringLiteral("Margins"));
    TypeIntoBox(window, kIdcLeftMargin, QStringLiteral("300"));
    CPerson::Press(window, QStringLiteral("OK"));
    Settle(30);
    stayedOpen = window.isVisible();
    if (stayedOpen) CPerson::Press(window, QStringLiteral("Cancel"));
  });
  ExpectMessage(QStringLiteral("the margins refused"), QStringLiteral("OK"), noRoom);
  ChooseMenu(QStringLiteral("File"), QStringLiteral("Page setup..."));
  EXPECT_TRUE(QTest::qWaitFor([this] { return m_person.Waiting() == 0; }, 5000))
      << "the margins were taken without a word";
  m_person.ForgetAnswers();
  EXPECT_TRUE(stayedOpen) << "the sheet closed as if the margins were taken";
  EXPECT_EQ(Doc().GetPrintSettings().GetLeftMargin(), left);

  // The same margins brought by the drawing.
  Doc().GetPrintSettings().SetLeftMargin(300.0);
  ExpectMessage(QStringLiteral("Print refused"), QStringLiteral("OK"), noRoom);
  KeyOnFocus(Qt::Key_P, Qt::ControlModifier);
  EXPECT_TRUE(QTest::qWaitFor([this] { return m_person.Waiting() == 0; }, 5000))
      << "Print did nothing without a word";
  m_person.ForgetAnswers();
  ExpectMessage(QStringLiteral("Print preview refused"), QStringLiteral("OK"), noRoom);
  ChooseMenu(QStringLiteral("File"), QStringLiteral("Print preview"));
  EXPECT_TRUE(QTest::qWaitFor([this] { return m_person.Waiting() == 0; }, 5000))
      << "Print preview did nothing without a word";
  m_person.ForgetAnswers();
  EXPECT_EQ(Frame().GetPreviewWidget(), nullptr) << "a preview of no page";
  EXPECT_TRUE(PdfFilesUnder(m_documents).isEmpty()) << "a page was printed";
  Doc().GetPrintSettings().SetLeftMargin(left);
}

// Margins that fit the paper only as the Layout page turns it: the user may go to Layout to
// turn it; OK judges the margins against the orientation chosen then, and back on Margins.
TEST_F(PrintingTest, MarginsRefusedForTheOrientationLeaveTheWayToLayoutOpen) {
  StartProgram();
  CreateDrawing();
  m_checkGoldens = false;  // nothing is drawn
  const QString noRoom =
      QStringLiteral("The margins leave no room on the paper to print the drawing.");
  m_person.Expect(QStringLiteral("page setup"), [&](QWidget& window) {
    auto* tabs = window.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    const auto shown = [tabs] { return tabs->tabText(tabs->currentIndex()).remove(u'&'); };
    ShowTab(window, QStringLiteral("Layout"));
    CPerson::Press(window, QStringLiteral("Landscape"));
    ShowTab(window, QStringLiteral("Margins"));
    TypeIntoBox(window, kIdcLeftMargin, QStringLiteral("12"));
    TypeIntoBox(window, kIdcRightMargin, QStringLiteral("12"));
    ShowTab(window, QStringLiteral("Layout"));
    CPerson::Press(window, QStringLiteral("Portrait"));
    CPerson::Press(window, QStringLiteral("OK"));
    Settle(30);
    ASSERT_TRUE(window.isVisible()) << "the margins were taken for the portrait paper";
    EXPECT_EQ(shown(), QStringLiteral("Margins"));
    ShowTab(window, QStringLiteral("Layout"));
    EXPECT_EQ(shown(), QStringLiteral("Layout")) << "the margins keep the user from Layout";
    CPerson::Press(window, QStringLiteral("Landscape"));
    CPerson::Press(window, QStringLiteral("OK"));
  });
  ExpectMessage(QStringLiteral("the margins refused at OK"), QStringLiteral("OK"), noRoom);
  ChooseMenu(QStringLiteral("File"), QStringLiteral("Page setup..."));
  EXPECT_TRUE(QTest::qWaitFor([this] { return m_person.Waiting() == 0; }, 5000));
  m_person.ForgetAnswers();
  const CPrintSettings& settings = Doc().GetPrintSettings();
  EXPECT_NE(settings.GetLandscape(), 0);
  EXPECT_EQ(settings.GetLeftMargin(), 12.0);
  EXPECT_EQ(settings.GetRightMargin(), 12.0);
}

}  // namespace
}  // namespace zeph::testing
