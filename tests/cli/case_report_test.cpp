// The case report of a bench: the digest of each image installed, and one
// block per logger with what a record of the unit needs.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/version_rule.h"
#include "driver/case_report.h"
#include "driver/image_digest.h"
#include "engine/status_codes.h"
#include "records/sha256.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_sources.h"

namespace kelvry::cli {
namespace {

using namespace std::chrono_literals;

TEST(Sha256, GivesTheStandardDigests) {
  EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TFirmwareSources fileOf(std::vector<std::string> lines) {
  auto file = std::make_shared<TUpdateFile>();
  file->header.tarvo_class = 26135;
  file->lines = std::move(lines);
  return TFirmwareSources(std::move(file));
}

TEST(ImageDigest, CoversTheRecordsLineByLine) {
  const std::vector<std::string> lines = {test::dataRecord(0x0200), test::dataRecord(test::kVectorBlock),
                                          test::kEndOfFile};
  const TFirmwareSources sources = fileOf(lines);
  EXPECT_EQ(imageSha256(sources, 0), sha256Hex(lines[0] + "\n" + lines[1] + "\n" + lines[2] + "\n"));
  EXPECT_NE(imageSha256(sources, 0), imageSha256(sources, 4));
  EXPECT_EQ(imageSha256(sources, 4).size(), 64u);
}

TBenchLogger logger(const std::string& port, int status, const std::string& digest) {
  TBenchLogger l;
  l.identity.port = port;
  l.identity.vendorId = "0403";
  l.identity.productId = "6001";
  // Each logger its own adapter, as on a bench.
  l.identity.serialNumber = "A10K3XQZ" + port.substr(port.size() < 1 ? 0 : port.size() - 1);
  TPortRecord& r = l.outcome.record;
  r.port = port;
  r.exitStatus = status;
  r.loggerBefore = TLoggerAnswer{26135, wordOfVersion({2, 88})};  // Kelvry Series V2.88
  r.resultText = status == 0 ? "Update Kelvry V2.92 succesfully completed." : "Communication failed!";
  if (!digest.empty()) {
    r.image = "Kelvry V2.92 A10i BLE UART";
    r.imageSha256 = digest;
    r.loggerAfter = TLoggerAnswer{26135, wordOfVersion({2, 92})};
  }
  r.repeats = status == 0 ? 0 : 3;
  r.duration = 667s;
  l.started = std::chrono::system_clock::time_point(std::chrono::sys_days(std::chrono::December / 10 / 2026) + 14h);
  return l;
}

TEST(CaseReport, TellsTheRunTheImagesAndEachLogger) {
  const std::string digest = sha256Hex("image");
  TCaseReport report;
  report.started = logger("", 0, "").started;
  report.ended = report.started + 20min;
  report.cancelled = true;
  report.tool = "kelvry-update-cli 9.9";
  report.loggers = {logger("/dev/ttyUSB0", 0, digest), logger("/dev/ttyUSB1", 30, ""),
                    logger("/dev/ttyUSB2", 0, digest)};
  report.images = installedImages(report.loggers);
  ASSERT_EQ(report.images.size(), 1u) << "each image once";

  const std::string text = caseReportText(report);
  for (const std::string& expected :
       {std::string("Started: 2026-12-10T14:00:00.000Z\n"), std::string("Ended: 2026-12-10T14:20:00.000Z (stopped)\n"),
        std::string("Program: kelvry-update-cli 9.9\n"), std::string("Loggers: 3, succeeded 2, failed 1\n"),
        "Image: Kelvry V2.92 A10i BLE UART, SHA-256 " + digest + "\n",
        std::string("Logger 2: /dev/ttyUSB1\n  USB: 0403:6001, serial A10K3XQZ1\n  Before: Kelvry Series V2.88\n"
                    "  After: -\n  Installed: -\n  Result: 30 Communication failed!\n"
                    "  Started: 2026-12-10T14:00:00.000Z, duration 11:07, repeats 3\n")})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\nin\n" << text;

  report.loggers = {logger("/dev/ttyUSB1", 30, "")};
  report.images = installedImages(report.loggers);
  EXPECT_NE(caseReportText(report).find("Image: none installed\n"), std::string::npos);
}

// A logger is counted once, by its last attempt; a cancel is not a failure;
// a bench reading info only succeeds with 70, not 0; two images of the same
// content under two names are both named.
TEST(CaseReport, CountsLoggersNotAttemptsAndNamesEveryImage) {
  struct TCase {
    const char* what;
    std::vector<TBenchLogger> loggers;
    int success;
    std::string counts;
  };
  TBenchLogger retried = logger("/dev/ttyUSB0", 0, "d");
  TBenchLogger cancelled = logger("/dev/ttyUSB2", err::Cancelled, "");
  const std::vector<TCase> cases = {
      {"a failure, then a success of the same logger",
       {logger("/dev/ttyUSB0", 30, ""), logger("/dev/ttyUSB1", 0, "d"), retried},
       0,
       "Loggers: 2, succeeded 2, failed 0; attempts 3\n"},
      {"a cancel", {logger("/dev/ttyUSB1", 0, "d"), cancelled}, 0, "Loggers: 2, succeeded 1, failed 0, cancelled 1\n"},
      {"reading info only", {logger("/dev/ttyUSB1", 70, ""), logger("/dev/ttyUSB2", 70, "")}, 70,
       "Loggers: 2, succeeded 2, failed 0\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TCaseReport report;
    report.loggers = c.loggers;
    report.success = c.success;
    const std::string text = caseReportText(report);
    EXPECT_NE(text.find(c.counts), std::string::npos) << text;
  }

  TCaseReport report;
  report.loggers = {logger("/dev/ttyUSB0", 30, ""), logger("/dev/ttyUSB1", 0, "d"), retried};
  const std::string text = caseReportText(report);
  EXPECT_NE(text.find("Logger 1: /dev/ttyUSB0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Logger 1, attempt 2: /dev/ttyUSB0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Logger 2: /dev/ttyUSB1\n"), std::string::npos) << text;

  TBenchLogger twin = logger("/dev/ttyUSB1", 0, "d");
  twin.outcome.record.image = "Kelvry V2.92 A10g";
  const std::vector<TCaseImage> images = installedImages({logger("/dev/ttyUSB0", 0, "d"), twin, retried});
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0].name, "Kelvry V2.92 A10i BLE UART");
  EXPECT_EQ(images[1].name, "Kelvry V2.92 A10g");
}

TEST(CaseReport, ItsFileIsMadeNewBesideTheReportFiles) {
  const std::filesystem::path folder = test::makeTempFolder("kelvry-case-");
  const auto start = std::chrono::system_clock::time_point(std::chrono::sys_days(std::chrono::December / 10 / 2026));
  TCaseReportFile first(folder / "records", start);
  TCaseReportFile second(folder / "records", start);
  EXPECT_EQ(first.path().filename(), "case_20261210T000000Z.txt");
  EXPECT_EQ(second.path().filename(), "case_20261210T000000Z_2.txt");
  // The first lines are on disk from the start; the whole text at the end.
  const auto onDisk = [&] {
    std::ifstream file(first.path());
    return std::string(std::istreambuf_iterator<char>(file), {});
  };
  EXPECT_EQ(onDisk(), "Case report\nStarted: 2026-12-10T00:00:00.000Z\n");
  TCaseReport report;
  report.started = start;
  report.ended = start + std::chrono::minutes(5);
  report.tool = "kelvry-update-cli 1.4.0";
  const std::string text = caseReportText(report);
  EXPECT_EQ(first.write(text), "");
  EXPECT_EQ(onDisk(), text) << "written once, not twice";
  EXPECT_THROW(TCaseReportFile(folder / "records" / "case_20261210T000000Z.txt", start), std::runtime_error)
      << "a file where the folder should be";
  std::filesystem::remove_all(folder);
}

// The disk fills up while a case report longer than the file's buffer is
// written: the failure comes from a write, not from closing the file, and is
// told all the same.
TEST(CaseReport, ALongReportTheDiskCannotTakeIsToldIncomplete) {
  const std::filesystem::path folder = test::makeTempFolder("kelvry-case-full-");
  const auto start = std::chrono::system_clock::time_point(std::chrono::sys_days(std::chrono::December / 10 / 2026));
  TCaseReportFile file(folder, start);
  TCaseReport report;
  report.started = start;
  for (int i = 0; i < 64; ++i) report.loggers.push_back(logger("/dev/ttyUSB" + std::to_string(i), 0, "d"));
  const std::string text = caseReportText(report);
  ASSERT_GT(text.size(), 16u * 1024) << "longer than any stdio buffer";

  std::string failure;
  {
    // As a full disk: the file may not grow past its first lines.
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit full{static_cast<rlim_t>(std::filesystem::file_size(file.path()) + 100), before.rlim_max};
    setrlimit(RLIMIT_FSIZE, &full);
    failure = file.write(text);
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldSignal);
  }
  EXPECT_EQ(failure, std::strerror(EFBIG));
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace kelvry::cli
