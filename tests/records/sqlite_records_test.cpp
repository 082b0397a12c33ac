// The bench's own store in a real SQLite file: a record's round trip,
// refusals before anything is written, the upgrade of an older file, the
// file's mode, two processes at once and a full disk.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/types.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "records/record_columns.h"
#include "records/record_store_error.h"
#include "records/schema_steps.h"
#include "records/sqlite_records.h"
#include "first_schema_rows.h"
#include "sample_records.h"
#include "tests/support/temp_folder.h"
#include "unwritable_path.h"
#include "writer_processes.h"

namespace kelvry {
namespace {

using ::testing::HasSubstr;

class SqliteRecordsTest : public ::testing::Test {
 protected:
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path file(const std::string& name = "records.sqlite") const { return folder_ / name; }

  std::filesystem::path folder_ = test::makeTempFolder("kelvry-records-");
};

// Runs SQL on a file directly, as another program would.
void onFile(const std::filesystem::path& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.string().c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int code = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  const std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(code, SQLITE_OK) << message;
}

std::string fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(SqliteRecordsTest, KeepsEveryFieldOfARecordAndEachIdOnce) {
  const TAttemptRecord record = test::fullRecord();
  {
    TSqliteRecords store(file());
    store.add(record);
    auto again = record;
    again.resultText = "a second delivery of the same id";
    store.add(again);
  }
  TSqliteRecords reopened(file());
  const auto all = reopened.history({});
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all.front(), record);
}

TEST_F(SqliteRecordsTest, NewFileIsReadableByItsOwnerOnly) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no mode bits: a new file in the user's folders is the user's alone";
#endif
  TSqliteRecords store(file("sub/folder/records.sqlite"));
  store.add(test::fullRecord());
  for (const auto& name : {"sub/folder/records.sqlite", "sub/folder/records.sqlite-wal"}) {
    struct stat facts {};
    ASSERT_EQ(::stat(file(name).string().c_str(), &facts), 0) << name;
    EXPECT_EQ(facts.st_mode & 0777, 0600u) << name;
  }
}

struct TRefusalCase {
  const char* name;
  std::function<void(const std::filesystem::path&)> prepare;
  const char* because;
};

TEST_F(SqliteRecordsTest, RefusesAFileThatIsNotOursNewerOrDamagedBeforeWritingToIt) {
  const std::vector<TRefusalCase> cases = {
      {"another program's database", [](const auto& p) { onFile(p, "CREATE TABLE parts (name TEXT)"); },
       "not a records file of this program"},
      {"another program's mark", [](const auto& p) { onFile(p, "PRAGMA application_id = 1234"); },
       "not a records file of this program"},
      {"a newer schema",
       [](const auto& p) {
         TSqliteRecords{p};
         onFile(p, "PRAGMA user_version = " + std::to_string(currentSchemaVersion() + 1));
       },
       "written by a newer version of this program"},
      {"garbage bytes", [](const auto& p) { std::ofstream(p) << std::string(8192, '\x5a'); },
       "not an SQLite database"},
      {"a short text", [](const auto& p) { std::ofstream(p) << "records\n"; }, "not an SQLite database"},
      {"a schema version none of ours",
       [](const auto& p) {
         TSqliteRecords{p};
         onFile(p, "PRAGMA user_version = -1");
       },
       "schema version -1 is none this program ever wrote"},
      {"a file cut off",
       [](const auto& p) {
         {
           TSqliteRecords store(p);
           for (int i = 0; i < 200; ++i) store.add(test::fullRecord("S" + std::to_string(i)));
         }
         onFile(p, "PRAGMA journal_mode = DELETE");
         std::filesystem::resize_file(p, std::filesystem::file_size(p) / 2);
       },
       "cut off"},
  };
  for (const auto& c : cases) {
    const auto path = file(std::string(c.name) + ".sqlite");
    c.prepare(path);
    const std::string before = fileBytes(path);
    try {
      TSqliteRecords store(path);
      ADD_FAILURE() << c.name << " was opened";
    } catch (const TRecordStoreRefusal& refusal) {
      EXPECT_THAT(refusal.what(), HasSubstr(c.because)) << c.name;
      EXPECT_THAT(refusal.what(), HasSubstr(path.string())) << c.name;
    }
    EXPECT_EQ(fileBytes(path), before) << c.name << " was written to";
    EXPECT_FALSE(std::filesystem::exists(path.string() + "-wal")) << c.name;
  }
}

TEST_F(SqliteRecordsTest, UpgradesAFileOfTheFirstSchemaStepKeepingItsRecords) {
  const TAttemptRecord old = test::fullRecord("OLD1");
  onFile(file(), std::string(schemaSteps()[0]) + "PRAGMA application_id = " + std::to_string(kRecordsApplicationId) +
                     "; PRAGMA user_version = 1;");
  // The first release wrote its rows with the same columns.
  ASSERT_TRUE(test::writeFirstSchemaRows(file(), {old}));
  TSqliteRecords store(file());
  EXPECT_EQ(store.history({}), std::vector{test::asUpgraded(old, TLoggerState::Updated, "V2.92")});
  store.add(test::fullRecord("NEW1"));
  EXPECT_EQ(store.count(), 2u);
  onFile(file(), "CREATE TABLE check_version AS SELECT 1 AS v");  // the file still takes writes
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file().string().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* query = nullptr;
  sqlite3_prepare_v2(db, "SELECT (SELECT user_version FROM pragma_user_version), "
                         "(SELECT count(*) FROM sqlite_master WHERE name = 'attempts_latest_per_logger')",
                     -1, &query, nullptr);
  ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(query, 0), currentSchemaVersion());
  EXPECT_EQ(sqlite3_column_int(query, 1), 1);
  sqlite3_finalize(query);
  sqlite3_close(db);
}

TEST_F(SqliteRecordsTest, TwoProcessesWritingAtOnceLoseNothing) {
  TSqliteRecords{file()};  // both find the file made
  const auto first = test::startWriter({file().string(), "150", "first", folder_.string()});
  const auto second = test::startWriter({file().string(), "150", "second", folder_.string()});
  EXPECT_EQ(test::waitForWriter(first), 0);
  EXPECT_EQ(test::waitForWriter(second), 0);
  TSqliteRecords store(file());
  const auto all = store.history({});
  std::set<std::string> ids;
  for (const auto& record : all) ids.insert(record.id);
  EXPECT_EQ(all.size(), 300u);
  EXPECT_EQ(ids.size(), 300u);
}

struct TNotAFileCase {
  std::filesystem::path path;
  const char* because;
};

TEST_F(SqliteRecordsTest, RefusesADeviceAPipeOrAFolderLeavingNothingBesideIt) {
  std::vector<TNotAFileCase> cases = {{folder_, "it is a folder, not a file"}};
#ifdef _WIN32
  for (const char* device : {"NUL", "CON", "COM1", "com1.sqlite", "\\\\.\\COM3"})
    cases.push_back({device, "it names a device, not a file"});
#else
  cases.push_back({"/dev/null", "it is a device or a pipe, not a regular file"});
  cases.push_back({"/dev/zero", "it is a device or a pipe, not a regular file"});
  ASSERT_EQ(::mkfifo(file("pipe").c_str(), 0600), 0);
  cases.push_back({file("pipe"), "it is a device or a pipe, not a regular file"});
#endif
  for (const auto& c : cases) {
    for (const auto access : {TStoreAccess::Write, TStoreAccess::Read}) {
      try {
        TSqliteRecords store(c.path, access);
        ADD_FAILURE() << c.path << " was opened";
      } catch (const TRecordStoreRefusal& refusal) {
        EXPECT_EQ(refusal.what(), "The records file " + c.path.string() + " is refused: " + c.because + ".");
      }
      for (const char* beside : {"-journal", "-wal", "-shm"})
        EXPECT_FALSE(std::filesystem::exists(c.path.string() + beside)) << c.path << beside;
    }
  }
}

TEST_F(SqliteRecordsTest, ReadingAFileThatIsNotThereIsRefusedAndCreatesNothing) {
  const auto missing = file("typo/records.sqlite");
  try {
    TSqliteRecords store(missing, TStoreAccess::Read);
    ADD_FAILURE() << "a missing file was read";
  } catch (const TRecordStoreRefusal& refusal) {
    EXPECT_EQ(refusal.what(), "The records file " + missing.string() + " does not exist.");
  }
  EXPECT_FALSE(std::filesystem::exists(file("typo")));
  TSqliteRecords{missing, TStoreAccess::Write};  // an update makes it
  EXPECT_TRUE(TSqliteRecords(missing, TStoreAccess::Read).history({}).empty());
}

struct TUnwritableCase {
  const char* name;
  bool existing;           // the file was made by an earlier run
  bool folderUnwritable;   // else the file itself
  const char* because;
};

TEST_F(SqliteRecordsTest, AFileOrFolderThatCannotBeWrittenIsRefusedBeforeAnyRecord) {
  const TUnwritableCase cases[] = {
      {"a read-only file", true, false, "is refused: it cannot be written"},
      {"a file in a folder that takes no new files", true, true, "is refused: it cannot be written"},
      {"a new file in such a folder", false, true, "cannot be created"},
  };
  int tried = 0;
  for (const auto& c : cases) {
    const auto folder = folder_ / c.name;
    const auto path = folder / "records.sqlite";
    std::filesystem::create_directory(folder);
    if (c.existing) TSqliteRecords{path}.add(test::fullRecord());
    const auto locked = c.folderUnwritable ? folder : path;
    if (!test::makeUnwritable(locked)) {
      test::makeWritable(locked);
      continue;
    }
    ++tried;
    try {
      TSqliteRecords store(path);
      ADD_FAILURE() << c.name << " was opened for writing";
    } catch (const TRecordStoreError& error) {
      EXPECT_THAT(error.what(), HasSubstr("The records file " + path.string() + " ")) << c.name;
      EXPECT_THAT(error.what(), HasSubstr(c.because)) << c.name;
    }
    // Reading needs no writes where SQLite keeps no files beside it.
    if (c.existing && !c.folderUnwritable) {
      EXPECT_EQ(TSqliteRecords(path, TStoreAccess::Read).history({}).size(), 1u) << c.name;
    }
    test::makeWritable(locked);
  }
  if (tried == 0) GTEST_SKIP() << "nothing here stops this user from writing";
}

// Processes that open one new file at the same moment: each finds it made
// by another or makes it, none takes it for another program's file.
TEST_F(SqliteRecordsTest, ProcessesOpeningANewFileAtOnceAreAllLetIn) {
  constexpr int kRounds = 15;
  constexpr int kProcesses = 6;
  std::string refusals;
  for (int round = 0; round < kRounds; ++round) {
    const auto path = file("round" + std::to_string(round) + ".sqlite");
    // Every other round the file is there, empty, as a first --history finds one a bench just made.
    if (round % 2 == 1) std::ofstream{path};
    std::vector<test::TWriterProcess> writers;
    const auto errors = [&](int i) { return folder_ / ("errors-" + std::to_string(round) + "-" + std::to_string(i)); };
    for (int i = 0; i < kProcesses; ++i) {
      const bool reader = round % 2 == 1 && i % 2 == 1;
      writers.push_back(test::startWriter(
          {path.string(), reader ? "read" : "1", "p" + std::to_string(i), folder_.string()}, errors(i).string()));
    }
    for (int i = 0; i < kProcesses; ++i) {
      const int status = test::waitForWriter(writers[static_cast<size_t>(i)]);
      if (status != 0) refusals += "exit " + std::to_string(status) + ": " + fileBytes(errors(i)) + "\n";
    }
  }
  EXPECT_EQ(refusals, "");
}

TEST_F(SqliteRecordsTest, AFullDiskIsToldAsAnErrorNotACrash) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no file size limit to stand in for a full disk";
#endif
  // 200 records of 40 kB reports cannot fit in 256 kB.
  const auto errors = folder_ / "errors.txt";
  const auto writer =
      test::startWriter({file().string(), "200", "full", folder_.string(), "262144"}, errors.string());
  EXPECT_EQ(test::waitForWriter(writer), 3);
  EXPECT_THAT(fileBytes(errors), HasSubstr("The records file " + file().string() + " could not be written"));
}

}  // namespace
}  // namespace kelvry
