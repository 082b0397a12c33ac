#include "ui/bench/bench_window.h"

#include <algorithm>
#include <array>
#include <set>
#include <stdexcept>

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "driver/exit_status.h"
#include "driver/image_digest.h"
#include "driver/port_filter.h"
#include "driver/utf8_path.h"
#include "frontend/job_request.h"
#include "frontend/job_session.h"
#include "frontend/platform_job_environment.h"
#include "frontend/text_format.h"
#include "frontend/version_defaults.h"
#include "kelvry_version.h"
#include "text/counted_noun.h"
#include "ui/bench/bench_row_text.h"
#include "ui/bench/progress_cell.h"
#include "ui/click_only_keys.h"
#include "ui/control_metrics.h"
#include "ui/dialog_hooks.h"
#include "ui/error_handler.h"
#include "ui/qt_dialog_settings_keeper.h"
#include "ui/window_docking.h"

namespace kelvry {

namespace {

QString toQt(const std::string& text) { return QString::fromStdString(text); }

// Light backgrounds that keep black text readable; the state's word says
// the same, for whoever does not tell the colours apart.
QColor stateColour(TRowState state) {
  switch (state) {
    case TRowState::Updating: return QColor(0xbb, 0xde, 0xfb);
    case TRowState::Done: return QColor(0xc8, 0xe6, 0xc9);
    case TRowState::Failed: return QColor(0xff, 0xcd, 0xd2);
    case TRowState::PluggedIn: return QColor(0xff, 0xf9, 0xc4);
    case TRowState::NotTaken: return QColor(0xee, 0xee, 0xee);
    case TRowState::Cancelled: return QColor(0xff, 0xe0, 0xb2);  // orange: stopped, not failed
    case TRowState::Held: return QColor(0xd1, 0xc4, 0xe9);       // violet: left alone on purpose
    default: return QColor();
  }
}

std::string identityText(const TUsbPortIdentity& identity) {
  std::string text = identity.manufacturer;
  for (const std::string* part : {&identity.product, &identity.serialNumber})
    if (!part->empty()) text += (text.empty() ? "" : ", ") + *part;
  return text;
}

QStringList columnTitleList(const auto& columnTitles) {
  QStringList list;
  for (const std::string_view title : columnTitles) list << toQt(std::string(title));
  return list;
}

QTableWidgetItem* cell(QTableWidget& table, int row, int column) {
  QTableWidgetItem* item = table.item(row, column);
  if (!item) {
    item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    table.setItem(row, column, item);
  }
  return item;
}

QString imagesText(const TFirmwareSources& sources, QString& fullText) {
  QStringList shown;
  QStringList full;
  const uint32_t first = sources.hasFile() ? 0 : 1;
  const uint32_t last = sources.hasFile() ? 0 : TFirmwareSources::getImageCount();
  for (uint32_t source = first; source <= last; ++source) {
    TBl3FileHeader header;
    sources.getFirmwareHeader(source, header);
    const std::string sha = imageSha256(sources, static_cast<int>(source));
    shown << toQt(imageText(header) + " (" + sha.substr(0, 8) + ")");
    full << toQt(imageText(header) + "  SHA-256 " + sha);
  }
  fullText = full.join('\n');
  return "Images: " + shown.join(", ");
}

}  // namespace

TBenchWindowSetup benchWindowSetupFromProgram(const std::vector<std::string>& arguments) {
  TBenchWindowSetup setup;
  setup.arguments = parseBenchArguments(arguments);
  return setup;
}

TfrmBench::TfrmBench(TBenchWindowSetup setup)
    : FSetup(std::move(setup)), FLastUpdates(FSetup.arguments.records) {
  setWindowTitle("Kelvry Bench");
  IPortSource* ports = FSetup.ports;
  if (!ports) {
    TBenchPorts own = benchPorts(FSetup.arguments.simulate, FSetup.sources, FSetup.plugEvery);
    FOwnPorts = std::move(own.source);
    FOwnEnvironment = std::move(own.environmentFor);
    ports = FOwnPorts.get();
  }
  FPorts = std::make_unique<TWatchedPorts>(*ports);
  FOptions = loadBenchOptions();
  buildControls();
  showOptions();
  setIdle(true);
  connect(&FRedrawTimer, &QTimer::timeout, this, [this] { redraw(); });
  FRedrawTimer.start(static_cast<int>(FSetup.redrawEvery.count()));
  redraw();
  // The focus rests on Start, where a stray key does nothing.
  btnStart->setFocus();
  FStartWithoutQuestion = FSetup.arguments.yes;
  if (FSetup.arguments.yes) QTimer::singleShot(0, this, [this] { btnStartClick(); });
}

TfrmBench::~TfrmBench() { stopAndWait(); }

// --- controls --------------------------------------------------------------

// The ports take the room: the header and the case's options above them
// keep to a few lines, the finished loggers and the case report are tabs
// beside the ports, and a row is one line of text high, so that a small
// screen still shows at least 16 ports (docs/bench-window.md).
void TfrmBench::buildControls() {
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  const int gap = layout->spacing() / 2;
  layout->setContentsMargins(gap, gap, gap, 0);
  layout->setSpacing(gap);
  layout->addWidget(buildHeader());
  layout->addWidget(buildOptions());

  auto* tabs = new QTabWidget(central);
  tabs->setDocumentMode(true);  // no frame of its own around the tables
  tblPorts = new QTableWidget(0, static_cast<int>(kPortColumnTitles.size()), tabs);
  tblPorts->setHorizontalHeaderLabels(columnTitleList(kPortColumnTitles));
  tblPorts->verticalHeader()->hide();
  tblPorts->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Windows' style asks for taller rows than a line of text by default.
  tblPorts->verticalHeader()->setMinimumSectionSize(fontMetrics().height() + 2);
  tblPorts->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  tblPorts->horizontalHeader()->setStretchLastSection(true);
  tblPorts->setSelectionMode(QAbstractItemView::NoSelection);
  tblPorts->setWordWrap(false);
  tblPorts->horizontalHeader()->setSectionResizeMode(colLogger, QHeaderView::ResizeToContents);
  const int character = fontMetrics().averageCharWidth();
  tblPorts->setColumnWidth(colProgress, 20 * character);
  tblPorts->setColumnWidth(colStatus, 40 * character);
  tblPorts->setItemDelegateForColumn(colProgress, new TProgressCell(tblPorts));
  tabs->addTab(tblPorts, "P&orts");

  QStringList finishedTitles;
  for (const TFinishedColumnText& column : finishedColumns()) finishedTitles << toQt(std::string(column.title));
  tblFinished = new QTableWidget(0, static_cast<int>(finishedTitles.size()), tabs);
  tblFinished->setHorizontalHeaderLabels(finishedTitles);
  tblFinished->verticalHeader()->hide();
  tblFinished->horizontalHeader()->setStretchLastSection(true);
  tabs->addTab(tblFinished, "&Finished loggers");
  txtCaseReport = new QPlainTextEdit(tabs);
  txtCaseReport->setReadOnly(true);
  tabs->addTab(txtCaseReport, "Case &report");
  tabs->setCornerWidget(buildVersionChoice(tabs), Qt::TopRightCorner);
  layout->addWidget(tabs, 1);

  setCentralWidget(central);
  fitToScreen();
}

// The working size where the screen has room for it; on a smaller screen,
// or at a large scale, the window opens maximised, so that the window
// manager fits its frame too.
void TfrmBench::fitToScreen() {
  const QSize working = TControlMetrics(font()).size(1100, 700);
  const QRect area = availableAreaFor(*this);
  const QSize room = area.size().shrunkBy(expectedFrameMargins(*this, *this));
  if (area.isEmpty() || (working.width() <= room.width() && working.height() <= room.height())) {
    resize(working);
    return;
  }
  resize(working.boundedTo(room).expandedTo(minimumSizeHint()));
  setWindowState(windowState() | Qt::WindowMaximized);
}

QWidget* TfrmBench::buildHeader() {
  auto* header = new QWidget(this);
  auto* layout = new QVBoxLayout(header);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  lblCounts = new QLabel(header);
  QFont big = lblCounts->font();
  big.setPointSizeF(big.pointSizeF() * 1.4);
  big.setBold(true);
  lblCounts->setFont(big);
  // Long counts on a narrow screen take a second line rather than widen
  // the window past it.
  lblCounts->setWordWrap(true);
  layout->addWidget(lblCounts);
  lblImages = new QLabel(header);
  QString full;
  lblImages->setText(imagesText(FSetup.sources, full));
  lblImages->setToolTip(full);
  lblImages->setWordWrap(true);
  layout->addWidget(lblImages);
  lblProblems = new QLabel(header);
  lblProblems->setWordWrap(true);
  lblProblems->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lblProblems->setStyleSheet("QLabel { background: #ffcdd2; color: black; padding: 4px; font-weight: bold; }");
  lblProblems->hide();
  layout->addWidget(lblProblems);
  return header;
}

// Which versions the case installs, beside the tabs where the row has room
// on the smallest screens. Not kept between runs, so that a case allowing an
// older image is never the next day's by mistake.
QWidget* TfrmBench::buildVersionChoice(QWidget* parent) {
  auto* choice = new QWidget(parent);
  auto* layout = new QHBoxLayout(choice);
  layout->setContentsMargins(0, 0, 0, 0);
  cbxVersions = new QComboBox(choice);
  cbxVersions->addItem("newer only", 0);
  cbxVersions->addItem("same too", 1);
  cbxVersions->addItem("older too", 2);
  cbxVersions->setToolTip("A logger that already runs the image's version is left alone unless \"same too\" is "
                          "chosen; an image older than the logger's firmware is installed only with \"older too\".");
  auto* label = new QLabel("&Versions:", choice);
  label->setBuddy(cbxVersions);
  layout->addWidget(label);
  layout->addWidget(cbxVersions);
  return choice;
}

// Two rows, each narrower than the smallest screen: Start and Stop with the
// ports and the case size, then the records folder and the sounds.
QWidget* TfrmBench::buildOptions() {
  auto* box = new QWidget(this);
  auto* rows = new QVBoxLayout(box);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(rows->spacing() / 2);
  auto* row = new QHBoxLayout;
  auto* lower = new QHBoxLayout;
  rows->addLayout(row);
  rows->addLayout(lower);
  btnStart = new QPushButton("&Start", box);
  btnStop = new QPushButton("S&top", box);
  // A stray Return or Space on the focused button never starts or stops a
  // case: a click or the Alt letter does.
  ignoreActivationKeys(*btnStart);
  ignoreActivationKeys(*btnStop);
  btnStart->setAutoDefault(false);
  btnStop->setAutoDefault(false);
  connect(btnStart, &QPushButton::clicked, this, [this] { runUserAction(this, [this] { btnStartClick(); }); });
  connect(btnStop, &QPushButton::clicked, this, [this] { runUserAction(this, [this] { btnStopClick(); }); });
  row->addWidget(btnStart);
  row->addWidget(btnStop);

  const int character = fontMetrics().averageCharWidth();
  cbxFilter = new QComboBox(box);
  cbxFilter->setToolTip("Only ports of this USB adapter are taken; the others are shown greyed and never opened.");
  // As wide as the row leaves it, not as its longest adapter's name.
  cbxFilter->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  cbxFilter->setMinimumContentsLength(12);
  cbxFilter->view()->setMinimumWidth(40 * character);
  auto* filterLabel = new QLabel("&Ports:", box);
  filterLabel->setBuddy(cbxFilter);
  row->addSpacing(character);
  row->addWidget(filterLabel);
  row->addWidget(cbxFilter, 1);

  spnExpect = new QSpinBox(box);
  spnExpect->setRange(0, 1000);
  spnExpect->setSpecialValueText("until Stop");
  auto* expectLabel = new QLabel("&Loggers in the case:", box);
  expectLabel->setBuddy(spnExpect);
  row->addSpacing(character);
  row->addWidget(expectLabel);
  row->addWidget(spnExpect);

  edtRecords = new QLineEdit(box);
  edtRecords->setPlaceholderText("no records kept");
  edtRecords->setMinimumWidth(20 * character);
  // The end of a long path names the folder: it stays in view, the whole
  // path is in the tooltip.
  connect(edtRecords, &QLineEdit::textChanged, this, [this](const QString& path) {
    const QString purpose = "A report file per logger and the case report go here.";
    edtRecords->setToolTip(path.trimmed().isEmpty() ? purpose : path + "\n" + purpose);
    if (!edtRecords->hasFocus()) edtRecords->end(false);
  });
  btnBrowse = new QPushButton("&Browse...", box);
  QPushButton* browse = btnBrowse;
  browse->setAutoDefault(false);
  connect(browse, &QPushButton::clicked, this, [this] {
    // Qt's dialog would keep its last folder in the user's settings.
    const TQtDialogSettingsKeeper keeper;
    const std::unique_ptr<QFileDialog> dialog = makeFolderDialog(this, "Records folder", edtRecords->text());
    if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
      edtRecords->setText(QDir::toNativeSeparators(dialog->selectedFiles().front()));
  });
  auto* recordsLabel = new QLabel("&Records:", box);
  recordsLabel->setBuddy(edtRecords);
  lower->addWidget(recordsLabel);
  lower->addWidget(edtRecords, 1);
  lower->addWidget(browse);

  // Which versions the case installs; not kept between runs, so that a
  // case allowing an older image is never the next day's by mistake.

  chkSoundDone = new QCheckBox("Sound when &done", box);
  chkSoundFailed = new QCheckBox("Sound when f&ailed", box);
  lower->addSpacing(character);
  lower->addWidget(chkSoundDone);
  lower->addWidget(chkSoundFailed);
  return box;
}

void TfrmBench::showOptions() {
  edtRecords->setText(toQt(FSetup.arguments.logDir ? *FSetup.arguments.logDir : FOptions.recordsFolder));
  spnExpect->setValue(FSetup.arguments.expect ? *FSetup.arguments.expect : FOptions.expect);
  chkSoundDone->setChecked(FOptions.soundDone);
  chkSoundFailed->setChecked(FOptions.soundFailed);
  fillFilterChoices({});
}

TBenchOptions TfrmBench::optionsShown() const {
  TBenchOptions options = FOptions;
  options.filter = cbxFilter->currentData().toString().toStdString();
  // What the command line set is for this run only.
  if (!FSetup.arguments.logDir) options.recordsFolder = edtRecords->text().trimmed().toStdString();
  if (!FSetup.arguments.expect) options.expect = spnExpect->value();
  options.soundDone = chkSoundDone->isChecked();
  options.soundFailed = chkSoundFailed->isChecked();
  return options;
}

void TfrmBench::fillFilterChoices(const std::vector<TUsbPortIdentity>& seen) {
  const QString chosen = cbxFilter->count() ? cbxFilter->currentData().toString() : toQt(FOptions.filter);
  if (cbxFilter->count() == 0) cbxFilter->addItem("Every USB serial port", QString());
  if (!chosen.isEmpty() && cbxFilter->findData(chosen) < 0) cbxFilter->addItem(chosen, chosen);
  for (const TUsbPortIdentity& identity : seen) {
    if (identity.vendorId.empty()) continue;
    const QString id = toQt(identity.vendorId + ":" + identity.productId);
    if (cbxFilter->findData(id) >= 0) continue;
    const std::string name = identity.manufacturer + (identity.product.empty() ? "" : " " + identity.product);
    cbxFilter->addItem(id + (name.empty() ? QString() : "  " + toQt(name)), id);
  }
  cbxFilter->setCurrentIndex(std::max(0, cbxFilter->findData(chosen)));
}

std::vector<TPortFilter> TfrmBench::filters() const {
  std::vector<TPortFilter> chosen;
  if (auto filter = parsePortFilter(cbxFilter->currentData().toString().toStdString())) chosen.push_back(*filter);
  return chosen;
}

std::string TfrmBench::recordsFolder() const { return edtRecords->text().trimmed().toStdString(); }

void TfrmBench::setIdle(bool idle) {
  btnStart->setEnabled(idle);
  btnStop->setEnabled(!idle);
  // The running case writes to the folder it started with: nothing here may
  // seem to change it.
  for (QWidget* option : std::initializer_list<QWidget*>{cbxFilter, edtRecords, btnBrowse, spnExpect, cbxVersions})
    option->setEnabled(idle);
  statusBar()->showMessage(idle ? "Nothing is touched until Start." : "Every logger plugged in is updated once.");
}

// --- start and stop --------------------------------------------------------

bool TfrmBench::askToStart(const std::vector<TUsbPortIdentity>& ports,
                           const std::vector<TUsbPortIdentity>& leftOver) {
  // --yes answers the first Start only: a later one, pressed by a person,
  // names what it takes and what it leaves.
  if (std::exchange(FStartWithoutQuestion, false)) return true;
  const auto portLine = [](const TUsbPortIdentity& port) {
    const std::string identity = identityText(port);
    return "\r\n  " + toQt(port.port) + (identity.empty() ? QString() : " (" + toQt(identity) + ")");
  };
  QString question;
  if (ports.empty()) {
    question = "No logger is plugged in yet.\r\nStart the bench? Every logger plugged in from now on is erased and "
               "updated.";
  } else {
    question = "Start the bench?\r\nThe loggers on these ports are erased and updated now:";
    for (const TUsbPortIdentity& port : ports) question += portLine(port);
    question += "\r\nEvery logger plugged in later is updated too.";
  }
  if (!leftOver.empty()) {
    question += "\r\n\r\nLeft over from the last case, not taken (Update again on its row takes it):";
    for (const TUsbPortIdentity& port : leftOver) question += portLine(port);
  }
  return dialogHooks().confirm(this, question, TDefaultAnswer::No);
}

// The bench's own default, or what the case chose instead.
TVersionAllowances TfrmBench::versionsShown() const {
  TVersionAllowances versions = kBenchVersions;
  const int choice = cbxVersions->currentData().toInt();
  if (choice >= 1) versions.sameVersion = TSameVersion::Update;
  if (choice >= 2) versions.olderImage = TOlderImage::Allow;
  return versions;
}

TBenchCaseSettings TfrmBench::caseSettings() const {
  TBenchCaseSettings settings;
  TBenchSettings& bench = settings.bench;
  bench.job.maxRepeats = kDefaultMaxRepeats;
  // Each port puts its own name in.
  bench.job.request = jobRequest({}, TCmd::tCMD0, false, FSetup.sources, TJobChecks{});
  bench.job.request.versions = versionsShown();
  bench.filters = filters();
  if (spnExpect->value() > 0) bench.expect = spnExpect->value();
  bench.pollEvery = FSetup.pollEvery;
  bench.settle = FSetup.settle;
  bench.environmentFor = FSetup.environmentFor ? FSetup.environmentFor : FOwnEnvironment;
  settings.reportFolder = recordsFolder();
  settings.records = FSetup.arguments.records;
  settings.program = std::string("kelvry-update ") + KELVRY_VERSION;
  // The window stands still while a server takes the queued records, so it
  // waits only briefly; the rest goes with the next run.
  settings.deliveryWait = std::chrono::seconds(2);
  return settings;
}

bool TfrmBench::makeCase() {
  try {
    FCase = std::make_unique<TBenchCase>(caseSettings(), FMemory, *FRows);
  } catch (const TBenchSetupError& e) {
    if (e.option() == "--log-dir")
      dialogHooks().showError(this, "The records folder \"" + toQt(recordsFolder()) + "\" cannot be written: " +
                                        e.what() +
                                        "\r\nChoose another folder in Records, or empty it to keep no records.");
    else
      dialogHooks().showError(this, "The records store \"" + toQt(FSetup.arguments.records) +
                                        "\" cannot be used: " + e.what() +
                                        "\r\nNo logger was touched. Start the bench with another --records.");
    return false;
  } catch (const std::exception& e) {  // a store's folder that cannot be made
    dialogHooks().showError(this, "The records store \"" + toQt(FSetup.arguments.records) +
                                      "\" cannot be used: " + e.what() +
                                      "\r\nNo logger was touched. Start the bench with another --records.");
    return false;
  }
  return true;
}

void TfrmBench::btnStartClick() {
  if (FThread.joinable()) return;  // a bench runs, or is ending
  std::vector<TUsbPortIdentity> present;
  for (const TUsbPortIdentity& port : FPorts->lastSeen())
    if (portPassesFilters(port, filters())) present.push_back(port);
  // Loggers updated earlier and still plugged in are named apart: the case
  // leaves them alone unless one is chosen on its row.
  std::vector<TUsbPortIdentity> taken;
  std::vector<TUsbPortIdentity> leftOver;
  for (const TUsbPortIdentity& port : present)
    (FMemory.held(port) && !FMemory.chosen(port.port) ? leftOver : taken).push_back(port);
  if (!askToStart(taken, leftOver)) return;
  FRows = std::make_unique<TBenchRows>();
  if (!makeCase()) return;
  FOptions = optionsShown();
  saveBenchOptions(FOptions);
  startBench();
}

void TfrmBench::startBench() {
  FFilters = filters();
  FCaseSize = FCase->settings().bench.expect;

  // A new case: the rows start over.
  FJobs.clear();
  for (auto& [name, row] : FPortRows) row.job.reset();
  tblFinished->setRowCount(0);
  txtCaseReport->clear();
  FCounts = {};
  FCaseReportText.clear();
  FProblems.clear();
  FPortProblems.clear();
  lblProblems->clear();
  lblProblems->hide();

  FCancel = std::make_shared<TCancelToken>();
  FFinished = FStopped = false;
  FEverRan = true;
  setIdle(false);
  FThread = std::thread([this] {
    FEnd = FCase->run(*FPorts, FCancel);
    QMetaObject::invokeMethod(this, [this] { benchEnded(); }, Qt::QueuedConnection);
  });
}

void TfrmBench::btnStopClick() {
  if (!isRunning()) return;
  takeJobChanges();
  if (runningJobs() > 0) {
    const QString question = toQt(counted(runningJobs(), "update is", "updates are")) +
                             " running!\r\nStop them? Their loggers wait in their bootloader and can simply be "
                             "updated again.";
    if (!dialogHooks().confirm(this, question, TDefaultAnswer::No)) return;
  }
  FStopped = true;
  FCancel->cancel();
  btnStop->setEnabled(false);
  statusBar()->showMessage("Stopping: the running updates end at their next step.");
}

void TfrmBench::stopAndWait() {
  if (!FThread.joinable()) return;
  FStopped = FStopped || !FFinished;
  FCancel->cancel();
  FThread.join();
  // The loop's own word came through the event queue, or will; this one
  // ends the case now, while the window still stands.
  benchEnded();
}

void TfrmBench::benchEnded() {
  if (FFinished) return;
  if (FThread.joinable()) FThread.join();
  FFinished = true;
  redraw();
  FCaseReportText = FEnd.caseReport;
  txtCaseReport->setPlainText(toQt(FCaseReportText));
  FCase.reset();
  setIdle(true);
  const int finished = FCounts.updated + FCounts.failed + FCounts.cancelled;
  const QString loggers = toQt(counted(finished, "logger"));
  statusBar()->showMessage(FStopped ? "Stopped after " + loggers + "." : "The case is complete: " + loggers + ".");
}

// What could not be written stands above the rows until the next Start, and
// its logger's row says so too.
void TfrmBench::showProblems(const std::vector<TBenchRows::TProblem>& problems) {
  if (problems.empty()) return;
  for (const auto& [port, text] : problems) {
    std::string sentence = text;
    if (!sentence.empty()) sentence[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(sentence[0])));
    if (sentence.find("case report") != std::string::npos) sentence += ". Its text is in the window's Case report";
    FProblems.push_back(sentence + ".");
    if (!port.empty()) FPortProblems[port] = sentence;
  }
  QStringList lines;
  for (const std::string& problem : FProblems) lines << toQt(problem);
  lblProblems->setText("Records incomplete: " + lines.join('\n'));
  lblProblems->show();
}

// --- drawing ---------------------------------------------------------------

void TfrmBench::redraw() {
  takeJobChanges();
  // While no bench runs, the window looks at the ports itself; the bench's
  // loop looks for it while it runs.
  if (!isRunning()) FPorts->present();
  const std::vector<TUsbPortIdentity> present = FPorts->lastSeen();
  if (!isRunning()) fillFilterChoices(present);
  matchRowsToPorts(present);
  int waiting = 0;
  for (int row = 0; row < static_cast<int>(FRowOrder.size()); ++row) {
    const TRowState state = drawRow(row, FPortRows.at(FRowOrder[row]));
    waiting += state == TRowState::Done || state == TRowState::Failed || state == TRowState::Cancelled ||
               state == TRowState::Held;
  }
  // Once the case has ended the bench no longer looks: the rows still
  // plugged in are what waits for its unplug.
  if (!isRunning()) {
    FCounts.running = 0;
    FCounts.waitingForUnplug = waiting;
  }
  drawCounts();
}

void TfrmBench::takeJobChanges() {
  if (!FRows) return;
  TBenchRows::TChanges changes = FRows->takeChanges();
  if (changes.counts) FCounts = *changes.counts;
  showProblems(changes.problems);
  for (auto& [index, job] : changes.jobs) {
    if (FJobs.size() <= index) FJobs.resize(index + 1);
    const bool newlyEnded = job.record && !FJobs[index].record;
    FJobs[index] = job;
    auto row = FPortRows.find(job.port);
    if (row == FPortRows.end()) {
      // The bench saw the port before the window did.
      row = FPortRows.emplace(job.port, TPortRow{}).first;
      row->second.identity.port = job.port;
      FRowOrder.push_back(job.port);
    }
    if (!row->second.job || *row->second.job < index) {
      row->second.job = index;
      row->second.jobIdentity = row->second.identity;
    }
    if (newlyEnded) {
      addFinished(job);
      soundFor(*job.record);
    }
  }
}

void TfrmBench::matchRowsToPorts(const std::vector<TUsbPortIdentity>& present) {
  std::set<std::string> names;
  for (const TUsbPortIdentity& identity : present) {
    names.insert(identity.port);
    auto [entry, isNew] = FPortRows.try_emplace(identity.port);
    if (isNew) FRowOrder.push_back(identity.port);
    TPortRow& row = entry->second;
    // Read once per logger: when the row appears, or another logger takes the port.
    if (!row.lastUpdatedFor || *row.lastUpdatedFor != identity.serialNumber) lookUpLastUpdate(row, identity);
    if (row.job && FJobs[*row.job].record && !row.jobIdentity.vendorId.empty() &&
        !sameDevice(row.jobIdentity, identity))
      row.job.reset();  // another logger on the same port
    if (!row.job || row.jobIdentity.vendorId.empty()) row.jobIdentity = identity;
    row.identity = identity;
  }
  // A row goes with its port, unless its logger is still being updated: the
  // job reads the unplug and ends with that failure first.
  for (auto it = FRowOrder.begin(); it != FRowOrder.end();) {
    const TPortRow& row = FPortRows.at(*it);
    const bool running = row.job && !FJobs[*row.job].record;
    if (names.contains(*it) || running) {
      ++it;
      continue;
    }
    tblPorts->removeRow(static_cast<int>(it - FRowOrder.begin()));
    FPortRows.erase(*it);
    it = FRowOrder.erase(it);
  }
  tblPorts->setRowCount(static_cast<int>(FRowOrder.size()));
}

void TfrmBench::lookUpLastUpdate(TPortRow& row, const TUsbPortIdentity& identity) {
  row.lastUpdatedFor = identity.serialNumber;
  row.lastUpdated = FLastUpdates.textFor(identity.serialNumber);
}

TRowState TfrmBench::drawRow(int row, const TPortRow& port) {
  TRowFacts facts;
  facts.passesFilter = portPassesFilters(port.identity, isRunning() ? FFilters : filters());
  facts.benchRunning = isRunning();
  facts.benchEnded = FEverRan && !isRunning();
  if (port.job) facts.job = FJobs[*port.job];
  if (!FMemory.chosen(port.identity.port)) facts.held = FMemory.held(port.identity);
  facts.success = kExitSuccess;
  TRowText text = rowText(facts);
  if (auto problem = FPortProblems.find(port.identity.port); problem != FPortProblems.end() && facts.job)
    text.result += (text.result.empty() ? "" : "; ") + problem->second;

  const std::string identity = identityText(port.identity);
  const std::string logger = facts.job ? facts.job->logger : std::string();
  const int percent = !facts.job ? 0 : text.state == TRowState::Done ? 100 : facts.job->percent;
  const std::string left = facts.job && facts.job->running ? timeLeftText(facts.job->left) : std::string();
  const std::string progress = std::to_string(percent) + "%" + (left.empty() ? "" : "  " + left);
  std::array<std::string, kPortColumnTitles.size()> texts;
  texts[colPort] = port.identity.port;
  texts[colIdentity] = identity;
  texts[colLogger] = logger;
  texts[colProgress] = progress;
  texts[colState] = text.word;
  texts[colStatus] = text.status;
  texts[colResult] = text.result;
  texts[colLastUpdated] = port.lastUpdated;
  const QColor colour = stateColour(text.state);
  const bool grey = text.state == TRowState::OutsideFilter || text.state == TRowState::NotTaken;
  for (int column = 0; column < tblPorts->columnCount(); ++column) {
    QTableWidgetItem* item = cell(*tblPorts, row, column);
    item->setText(toQt(texts[column]));
    item->setBackground(colour.isValid() ? QBrush(colour) : QBrush());
    item->setForeground(grey ? QBrush(Qt::gray) : QBrush());
  }
  cell(*tblPorts, row, colIdentity)->setToolTip(toQt(usbIdentitySummary(port.identity)));
  if (facts.job && facts.job->record) cell(*tblPorts, row, colStatus)->setToolTip(toQt(facts.job->record->resultText));
  cell(*tblPorts, row, colProgress)->setData(kProgressRole, percent);
  drawUpdateAgain(row, port, text.state);
  return text.state;
}

// A held logger's row offers to take it again: repairing a logger of the
// same version is a real task, but never one done by mistake.
void TfrmBench::drawUpdateAgain(int row, const TPortRow& port, TRowState state) {
  auto* button = qobject_cast<QPushButton*>(tblPorts->cellWidget(row, colResult));
  if (state != TRowState::Held) {
    if (button) tblPorts->removeCellWidget(row, colResult);
    return;
  }
  if (button && button->property("port").toString() == toQt(port.identity.port)) return;
  button = new QPushButton("Update again");
  button->setProperty("port", toQt(port.identity.port));
  button->setAutoDefault(false);
  ignoreActivationKeys(*button);
  connect(button, &QPushButton::clicked, this, [this, name = port.identity.port] {
    runUserAction(this, [this, name] { updateAgain(name); });
  });
  tblPorts->setCellWidget(row, colResult, button);
}

void TfrmBench::updateAgain(const std::string& port) {
  const QString question = "The logger on " + toQt(port) +
                           " was updated already.\r\nErase it and update it again? Nothing is lost if it runs the "
                           "image's firmware; it takes the time of an update.";
  if (!dialogHooks().confirm(this, question, TDefaultAnswer::No)) return;
  FMemory.choose(port);
  redraw();
}

void TfrmBench::addFinished(const TBenchJobState& job) {
  const TPortRecord& record = *job.record;
  const int row = tblFinished->rowCount();
  tblFinished->insertRow(row);
  std::string serial;
  if (auto port = FPortRows.find(job.port); port != FPortRows.end()) serial = port->second.jobIdentity.serialNumber;
  const std::string cause = " (status " + std::to_string(record.exitStatus) + "): " + failureReason(record.resultText);
  const std::string result = record.exitStatus == kExitSuccess      ? "done"
                             : isCancelStatus(record.exitStatus) ? "cancelled" + cause
                                                                   : "failed" + cause;
  const TFinishedLogger logger{QTime::currentTime().toString("hh:mm:ss").toStdString(), job.port, serial, result,
                               record};
  for (int column = 0; column < tblFinished->columnCount(); ++column) {
    QTableWidgetItem* item = cell(*tblFinished, row, column);
    item->setText(toQt(finishedColumns()[static_cast<size_t>(column)].text(logger)));
    item->setToolTip(toQt(record.resultText));
    item->setBackground(stateColour(record.exitStatus == kExitSuccess ? TRowState::Done
                                    : isCancelStatus(record.exitStatus) ? TRowState::Cancelled
                                                                        : TRowState::Failed));
  }
  if (!record.imageSha256.empty()) cell(*tblFinished, row, finImage)->setToolTip(toQt("SHA-256 " + record.imageSha256));
  tblFinished->resizeColumnsToContents();
  tblFinished->scrollToBottom();
}

void TfrmBench::soundFor(const TPortRecord& record) {
  if (record.exitStatus == kExitSuccess) {
    if (chkSoundDone->isChecked()) dialogHooks().beep();
    return;
  }
  if (!chkSoundFailed->isChecked()) return;
  // A failure sounds three times, so that it is told from a done one by ear.
  dialogHooks().beep();
  for (int i = 1; i < 3; ++i) QTimer::singleShot(250 * i, this, [] { dialogHooks().beep(); });
}

void TfrmBench::drawCounts() {
  QString text = toQt(benchCountsText(FCounts));
  if (FCaseSize && FEverRan)
    text += "  |  " + QString::number(FCounts.updated + FCounts.failed + FCounts.cancelled) + " of " +
            QString::number(*FCaseSize);
  if (lblCounts->text() != text) lblCounts->setText(text);
}

void TfrmBench::closeEvent(QCloseEvent* event) {
  if (isRunning()) {
    takeJobChanges();
    if (runningJobs() > 0 &&
        !dialogHooks().confirm(this, "The bench is updating loggers!\r\nDo you really close the program ?",
                               TDefaultAnswer::No)) {
      event->ignore();
      return;
    }
    FStopped = true;
    statusBar()->showMessage("Stopping: the running updates end at their next step.");
  }
  stopAndWait();
  if (!FThread.joinable()) saveBenchOptions(optionsShown());
  event->accept();
}

}  // namespace kelvry
