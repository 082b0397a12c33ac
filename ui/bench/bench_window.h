#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>

#include "driver/bench_case.h"
#include "driver/bench_memory.h"
#include "driver/bench_ports.h"
#include "driver/bench_run.h"
#include "driver/simulated_bench.h"
#include "engine/version_rule.h"
#include "firmware/firmware_sources.h"
#include "ui/bench/bench_arguments.h"
#include "ui/bench/bench_columns.h"
#include "ui/bench/bench_row_text.h"
#include "ui/bench/bench_rows.h"
#include "ui/bench/bench_settings.h"
#include "ui/bench/last_update_lookup.h"
#include "ui/bench/watched_ports.h"

// The bench in a window, for a case of loggers: every logger plugged in is
// updated once, each on its own thread through the same driver as the
// command line's --bench, with the same repeats, bound, texts and statuses.
// One row per port shows how its logger fares; finished loggers stay in a
// list in the tab beside. Guard rails: nothing is touched until Start, which names the
// ports it will take; ports outside the filter are never opened; Stop and
// closing ask while updates run; no stray Return or Space starts or stops.
// Every attempt is kept in the records store, and each row tells when its
// logger was last updated. The case itself is the driver's (bench_case.h),
// as on the command line: a logger updated in the case is held, not erased
// again, until the technician chooses Update again on its row; what cannot
// be written stands in a banner above the rows as soon as it is known.

namespace kelvry {

struct TBenchWindowSetup {
  TBenchArguments arguments;
  // Where loggers are plugged in; unset: virtual loggers with --simulate,
  // else the computer's USB serial ports.
  IPortSource* ports = nullptr;
  // Where a port's jobs find their logger; unset: the platform's serial port.
  std::function<TJobEnvironment(const std::string& port)> environmentFor;
  TFirmwareSources sources;
  // --simulate: how far apart the virtual loggers are plugged in.
  std::chrono::milliseconds plugEvery = TSimulatedBench::kPlugEvery;
  std::chrono::milliseconds pollEvery{250};
  std::chrono::milliseconds settle{1000};
  std::chrono::milliseconds redrawEvery{200};
};

class TfrmBench : public QMainWindow {
  Q_OBJECT

public:
  explicit TfrmBench(TBenchWindowSetup setup);
  ~TfrmBench() override;

  // The bench runs from Start until Stop, the expected count, or closing.
  bool isRunning() const { return FThread.joinable() && !FFinished; }
  // Loggers being updated now.
  int runningJobs() const { return FCounts.running; }
  // The case report of the last bench that ended; empty before.
  const std::string& caseReportText() const { return FCaseReportText; }

  void btnStartClick();
  void btnStopClick();
  // The session ends (a signal, a logout): the bench stops without asking,
  // waits for its updates, writes the case report and closes.
  void endSessionNow();

  // Controls, named for the tests.
  QLabel* lblCounts = nullptr;
  QLabel* lblImages = nullptr;
  QLabel* lblProblems = nullptr;  // what could not be written: stands until the next Start
  QPushButton* btnBrowse = nullptr;
  QPushButton* btnStart = nullptr;
  QPushButton* btnStop = nullptr;
  QComboBox* cbxFilter = nullptr;
  QLineEdit* edtRecords = nullptr;
  QSpinBox* spnExpect = nullptr;
  QComboBox* cbxVersions = nullptr;  // which versions the case installs
  QCheckBox* chkSoundDone = nullptr;
  QCheckBox* chkSoundFailed = nullptr;
  QTableWidget* tblPorts = nullptr;
  QTableWidget* tblFinished = nullptr;
  QPlainTextEdit* txtCaseReport = nullptr;

  // Update again: the logger on `port` is taken once more, although it was
  // updated already (asks first, No by default).
  void updateAgain(const std::string& port);

  // The tables' columns (bench_columns.h), as TfrmBench::colResult.
  using enum TPortColumn;
  using enum TFinishedColumn;

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  struct TPortRow {
    TUsbPortIdentity identity;
    std::optional<size_t> job;  // the job of the logger now on the port
    TUsbPortIdentity jobIdentity;
    std::optional<std::string> lastUpdatedFor;  // the serial lastUpdated was read for
    std::string lastUpdated;
  };

  void buildControls();
  void fitToScreen();
  QWidget* buildHeader();
  QWidget* buildOptions();
  QWidget* buildVersionChoice(QWidget* parent);
  void showOptions();
  TBenchOptions optionsShown() const;
  void fillFilterChoices(const std::vector<TUsbPortIdentity>& seen);
  std::vector<TPortFilter> filters() const;
  std::string recordsFolder() const;

  bool askToStart(const std::vector<TUsbPortIdentity>& ports, const std::vector<TUsbPortIdentity>& leftOver);
  bool makeCase();
  TBenchCaseSettings caseSettings() const;
  TVersionAllowances versionsShown() const;
  void startBench();
  void stopAndWait();
  void benchEnded();
  void showProblems(const std::vector<TBenchRows::TProblem>& problems);

  void redraw();
  void takeJobChanges();
  void matchRowsToPorts(const std::vector<TUsbPortIdentity>& present);
  void lookUpLastUpdate(TPortRow& row, const TUsbPortIdentity& identity);
  TRowState drawRow(int row, const TPortRow& port);
  void drawUpdateAgain(int row, const TPortRow& port, TRowState state);
  void addFinished(const TBenchJobState& job);
  void soundFor(const TPortRecord& record);
  void drawCounts();
  void setIdle(bool idle);

  TBenchWindowSetup FSetup;
  std::unique_ptr<IPortSource> FOwnPorts;
  std::function<TJobEnvironment(const std::string& port)> FOwnEnvironment;  // of FOwnPorts
  std::unique_ptr<TWatchedPorts> FPorts;
  TBenchOptions FOptions;
  std::vector<TPortFilter> FFilters;  // of the bench that runs

  // The loggers updated so far, from case to case.
  TBenchMemory FMemory;
  // The bench that runs, or ran last.
  std::shared_ptr<TCancelToken> FCancel;
  std::unique_ptr<TBenchRows> FRows;
  TLastUpdateLookup FLastUpdates;
  std::unique_ptr<TBenchCase> FCase;
  std::optional<int> FCaseSize;  // the expected loggers of the case that runs
  std::thread FThread;
  TBenchCaseEnd FEnd;  // the case's, once it has returned
  std::vector<std::string> FProblems;               // shown in the banner
  std::map<std::string, std::string> FPortProblems;  // by port: what could not be written of its logger
  bool FFinished = false;   // its loop has returned and its case report is written
  bool FStopped = false;    // by Stop or by closing
  bool FEverRan = false;
  bool FStartWithoutQuestion = false;  // --yes, until the first Start

  std::vector<TBenchJobState> FJobs;  // by job index, as last drawn
  std::map<std::string, TPortRow> FPortRows;
  std::vector<std::string> FRowOrder;  // ports in table order
  TBenchCounts FCounts;
  std::string FCaseReportText;
  QTimer FRedrawTimer;
};

// The options of the program's command line; throws std::invalid_argument.
TBenchWindowSetup benchWindowSetupFromProgram(const std::vector<std::string>& arguments);

}  // namespace kelvry
