// The bench window on the screens a bench has: 800x600, 1280x1024, and
// 1280x1024 at twice the scale (a screen of 640x512 in the window's
// pixels). ctest runs these on each of them (tests/ui/screens/); wherever
// they run, the window opens no larger than the free area of its screen,
// with every control whole and at least 16 ports in view, and Start's
// question about 40 ports fits the screen with its buttons.

#include <algorithm>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabBar>

#include "tests/ui/bench_window_fixture.h"
#include "ui/bench/progress_cell.h"
#include "ui/text_box.h"
#include "ui/window_docking.h"

namespace kelvry::test {
namespace {

// USB serial ports as a bench's hub shows them, listed by the test.
class TListedPorts final : public IPortSource {
public:
  explicit TListedPorts(int count) {
    for (int i = 0; i < count; ++i) {
      const std::string number = std::to_string(i);
      TUsbPortIdentity port;
      port.port = "/dev/ttyUSB" + number;
      port.vendorId = "0403";
      port.productId = "6001";
      port.manufacturer = "FTDI";
      port.product = "FT232R USB UART";
      port.serialNumber = "A10K3X" + std::string(number.size() < 2 ? "0" : "") + number;
      ports_.push_back(port);
    }
  }
  std::vector<TUsbPortIdentity> present() override { return ports_; }

private:
  std::vector<TUsbPortIdentity> ports_;
};

std::string captionOf(const QWidget& control) {
  if (auto* button = qobject_cast<const QAbstractButton*>(&control)) return button->text().toStdString();
  if (auto* label = qobject_cast<const QLabel*>(&control)) return label->text().toStdString();
  return control.objectName().toStdString();
}

std::string rectText(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
}

class BenchWindowFit : public TBenchWindowTest {
protected:
  TfrmBench& openOn(TListedPorts& ports, int rows) {
    // The header names every built-in image, as the program's does.
    setup.sources = TFirmwareSources{};
    open(ports);
    EXPECT_TRUE(waitUntil([&] { return window->tblPorts->rowCount() >= rows; }, 30));
    QApplication::processEvents();
    return *window;
  }

  QRect freeArea() const { return availableAreaFor(*window); }

  // The rows of the port table whose first cell shows whole.
  int rowsInView() const {
    const QTableWidget& table = *window->tblPorts;
    int rows = 0;
    for (int row = 0; row < table.rowCount(); ++row)
      if (table.viewport()->rect().contains(table.visualRect(table.model()->index(row, 0)))) ++rows;
    return rows;
  }

  // What the user works the case with: the header's and the options'
  // labels, buttons and fields, and the tabs.
  std::vector<QWidget*> controls() const {
    std::vector<QWidget*> found;
    for (QWidget* group : {window->lblCounts->parentWidget(), window->btnStart->parentWidget()})
      for (QWidget* control : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) found.push_back(control);
    found.push_back(window->findChild<QTabBar*>());
    return found;
  }
};

// ctest names the screen each run is given; a run elsewhere skips this.
TEST_F(BenchWindowFit, RunsOnTheScreenItWasGiven) {
  const QString given = qEnvironmentVariable("KELVRY_TEST_SCREEN");
  if (given.isEmpty()) GTEST_SKIP() << "no screen given";
  const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(QString("%1x%2").arg(free.width()).arg(free.height()), given);
}

TEST_F(BenchWindowFit, OpensOnTheFreeAreaWithEveryControlWholeAndSixteenPortsInView) {
  TListedPorts ports(20);
  const QString folder = "/home/technician/Documents/Kelvry Bench/line 2/the cases of December";
  setup.arguments.logDir = folder.toStdString();
  openOn(ports, 20);
  const QRect free = freeArea();
  SCOPED_TRACE("on " + rectText(free));
  EXPECT_TRUE(free.contains(window->frameGeometry())) << rectText(window->frameGeometry());
  const QSize smallest = window->minimumSizeHint().expandedTo(window->minimumSize());
  EXPECT_LE(smallest.width(), free.width());
  EXPECT_LE(smallest.height(), free.height());

  for (QWidget* control : controls()) {
    ASSERT_NE(control, nullptr);
    if (control->isHidden()) continue;
    const std::string name = control->metaObject()->className() + std::string(" ") + captionOf(*control);
    const QRect inWindow(control->mapTo(window.get(), QPoint(0, 0)), control->size());
    EXPECT_TRUE(window->rect().contains(inWindow)) << name << " at " << rectText(inWindow);
    if (auto* label = qobject_cast<QLabel*>(control); label && label->wordWrap()) {
      EXPECT_GE(control->height(), label->heightForWidth(control->width())) << name << ": a line is cut";
    } else {
      // Buttons, boxes and labels show their whole captions.
      EXPECT_GE(control->width(), control->minimumSizeHint().width()) << name;
      if (qobject_cast<QAbstractButton*>(control) || qobject_cast<QLabel*>(control) ||
          qobject_cast<QTabBar*>(control)) {
        EXPECT_GE(control->width(), control->sizeHint().width()) << name << ": its caption is cut";
      }
    }
    EXPECT_GE(control->height(), control->minimumSizeHint().height()) << name;
  }

  // The records folder: its end in view, and the whole path in the tooltip.
  const QLineEdit& field = *window->edtRecords;
  EXPECT_EQ(field.cursorPosition(), folder.size());
  EXPECT_TRUE(field.toolTip().contains(folder)) << field.toolTip().toStdString();
  EXPECT_GE(field.width(), 20 * field.fontMetrics().averageCharWidth());

  EXPECT_GE(rowsInView(), 16) << "rows of " << window->tblPorts->verticalHeader()->defaultSectionSize()
                              << " px in a view of " << window->tblPorts->viewport()->height() << " px";

  // The progress is drawn in its cell, one line high, by the cell that
  // keeps its text one colour.
  const QTableWidget& table = *window->tblPorts;
  EXPECT_NE(dynamic_cast<TProgressCell*>(table.itemDelegateForColumn(TfrmBench::colProgress)), nullptr);
  EXPECT_EQ(table.cellWidget(0, TfrmBench::colProgress), nullptr);
  EXPECT_EQ(table.item(0, TfrmBench::colProgress)->data(kProgressRole).toInt(), 0);
  EXPECT_LE(table.rowHeight(0), table.fontMetrics().height() + 4);

  // Maximised by the user, it keeps to the free area and shows as many.
  // (Windows puts a maximised window's borders past the screen's edges: its
  // inside is what must be on the free area there.)
  window->showMaximized();
  QApplication::processEvents();
  EXPECT_TRUE(free.contains(window->geometry())) << rectText(window->geometry());
  EXPECT_GE(rowsInView(), 16) << "maximised";
}

TEST_F(BenchWindowFit, StartsQuestionAboutFortyPortsFitsTheScreenAndReturnStillAnswersNo) {
  TListedPorts ports(40);
  openOn(ports, 40);
  dialogs.answer = false;
  window->btnStart->click();
  ASSERT_EQ(dialogs.questions.size(), 1);
  EXPECT_EQ(dialogs.defaultAnswers[0], TDefaultAnswer::No);
  EXPECT_TRUE(dialogs.questions[0].contains("/dev/ttyUSB39 (FTDI, FT232R USB UART, A10K3X39)"));

  const std::unique_ptr<TTextBox> box = makeConfirmBox(window.get(), dialogs.questions[0], TDefaultAnswer::No);
  box->show();
  QApplication::processEvents();
  const QRect free = freeArea();
  SCOPED_TRACE("on " + rectText(free));
  EXPECT_TRUE(free.contains(box->frameGeometry())) << rectText(box->frameGeometry());
  for (QAbstractButton* button : box->buttons()) {
    const QRect onScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
    EXPECT_TRUE(free.contains(onScreen)) << button->text().toStdString() << " at " << rectText(onScreen);
  }
  // The question is read from its start; what the box cannot show scrolls.
  const QScrollBar& bar = *box->textArea()->verticalScrollBar();
  EXPECT_EQ(bar.value(), 0);
  if (bar.maximum() > 0) {
    EXPECT_GE(box->frameGeometry().height(), free.height() * 3 / 4) << "scrolls in a box smaller than it could be";
  }
  EXPECT_EQ(box->text(), QString(dialogs.questions[0]).replace("\r\n", "\n"));

  // A reflexive Return answers No, as it did before the question grew.
  EXPECT_EQ(QApplication::focusWidget(), box->button(QDialogButtonBox::No));
  QTest::keyClick(box.get(), Qt::Key_Return);
  EXPECT_EQ(box->clickedButton(), box->button(QDialogButtonBox::No));
  EXPECT_FALSE(window->isRunning());
}

// The time left stays one colour from one end of the bar to the other:
// black over the filled part as over the empty one, never white.
TEST(ProgressCell, TheTextKeepsOneColourOverTheBar) {
  QTableWidget table(1, 1);
  table.setItemDelegateForColumn(0, new TProgressCell(&table));
  table.setColumnWidth(0, 240);
  table.resize(300, 80);
  auto* item = new QTableWidgetItem("50%  3:12 left");
  item->setData(kProgressRole, 50);
  table.setItem(0, 0, item);
  table.show();
  QApplication::processEvents();
  const QRect cell = table.visualItemRect(item);
  const QImage picture = table.viewport()->grab(cell).toImage();
  const QColor text = table.palette().color(QPalette::Text);
  // Inside the bar's outline, in the picture's own pixels (twice as many
  // at twice the scale).
  const int edge = static_cast<int>(5 * picture.devicePixelRatio());
  const int middle = picture.width() / 2;
  int inkLeft = 0;
  int inkRight = 0;
  int whiteOverFill = 0;
  for (int y = edge; y < picture.height() - edge; ++y) {
    for (int x = edge; x < picture.width() - edge; ++x) {
      const QColor pixel = picture.pixelColor(x, y);
      // Near the text's colour: smoothed edges (Windows' fonts are thin
      // and smoothed) count too.
      const bool ink = std::abs(pixel.red() - text.red()) + std::abs(pixel.green() - text.green()) +
                           std::abs(pixel.blue() - text.blue()) < 150;
      if (ink) ++(x < middle ? inkLeft : inkRight);
      if (x < middle - edge && pixel.lightness() > 235) ++whiteOverFill;
    }
  }
  EXPECT_GT(inkLeft, 5) << "the text over the filled half is not in the text's colour";
  EXPECT_GT(inkRight, 5);
  EXPECT_EQ(whiteOverFill, 0) << "light text over the filled half";
}

}  // namespace
}  // namespace kelvry::test
