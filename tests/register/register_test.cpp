// The pager register on both engines: its schema, records, capcode holders, CSV files, pages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <map>

#include "commands/pager_journal.h"
#include "files/csv_reader.h"
#include "files/journal_append.h"
#include "register/hold_fixture.h"
#include "register/hold_tables.h"
#include "register/record_columns.h"
#include "register/register_csv.h"
#include "register/register_schema.h"
#include "register/server_relay.h"

namespace ccp {
namespace {

using test::at;
using test::pagerRecord;
using namespace std::chrono_literals;
using Fields = std::vector<std::string>;

using test::holdsOf;
using test::RegisterTest;

const Stamp kStation1{"station-1", at(0), ""};

TEST_P(RegisterTest, SchemaIsMadeOnFirstUse) {
  const RegisterStatus status = reg().status();
  EXPECT_EQ(status.engine, GetParam() == Engine::SQLite ? "SQLite" : "PostgreSQL");
  EXPECT_EQ(status.schemaVersion, kSchemaVersion);
  EXPECT_EQ(status.versionFound, 0);
  EXPECT_EQ(status.records, 0);
  EXPECT_FALSE(status.last);
}

// A record as a program of schema version 1 kept it.
void addOldRecord(SqlSession& raw, const std::string& fingerprint, int at,
                  const std::string& command, const std::string& outcome, const std::string& serial,
                  const std::array<std::string, kAddressCount>& c) {
  raw.sql()
      << "INSERT INTO records (fingerprint, at, station, model, edition, port, command, "
         "outcome, serial, capcode1, capcode2, capcode3, capcode4, capcode5, capcode6, "
         "frequency, backup_file) VALUES (:f, :at, 'station-1', 'QPX730E', 'Customer', "
         "'LPT1', :command, :outcome, :serial, :c1, :c2, :c3, :c4, :c5, :c6, '152.24000', '')",
      soci::use(fingerprint, "f"), soci::use(at, "at"), soci::use(command, "command"),
      soci::use(outcome, "outcome"), soci::use(serial, "serial"), soci::use(c[0], "c1"),
      soci::use(c[1], "c2"), soci::use(c[2], "c3"), soci::use(c[3], "c4"), soci::use(c[4], "c5"),
      soci::use(c[5], "c6");
}

// The records of schema version 1 are kept, their rows made by the migration; those that show a
// pager hold its capcodes.
TEST_P(RegisterTest, VersionOneIsMigratedWithItsRecords) {
  {
    auto raw = rawSession();
    prepareSchema(*raw, 1);
    addOldRecord(*raw, "f1", 100, "write", "Verify OK !", "SN-A",
                 {"2004017", "x", "", "", "", "0000008"});
    addOldRecord(*raw, "f2", 200, "read", "Read completed", "SN-B",
                 {"2004025", "", "", "", "", "0000008"});
    addOldRecord(*raw, "f3", 300, "write", "write error!", "SN-C", {"2004033"});
    addOldRecord(*raw, "f4", 400, "write", "Verify OK !", "SN-D", {"2004017"});  // A's twin
  }
  EXPECT_EQ(reg().status().schemaVersion, kSchemaVersion);
  EXPECT_EQ(reg().status().versionFound, 1);
  RecordQuery byCapcode;
  byCapcode.capcode = 8;  // row 6
  const auto found = reg().records(byCapcode);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[1].capcodes[0], "2004017");
  EXPECT_EQ(found[1].at, WallTime(std::chrono::seconds(100)));
  EXPECT_TRUE(found[1].individualRows.empty());
  EXPECT_EQ(holdsOf(reg(), 2004017),
            (std::vector<std::string>{"held row 1 by SN-A", "held row 1 by SN-D"}));
  EXPECT_EQ(holdsOf(reg(), 8),
            (std::vector<std::string>{"group held row 6 by SN-A", "group held row 6 by SN-B"}));
  EXPECT_EQ(holdsOf(reg(), 2004025), std::vector<std::string>{"held row 1 by SN-B"});
  EXPECT_TRUE(reg().holders(2004033).empty());
  const auto conflicts = reg().conflicts();
  ASSERT_EQ(conflicts.size(), 1u);
  EXPECT_EQ(conflicts[0].capcode, 2004017);
}

TEST_P(RegisterTest, VersionTwoHoldersBecomeHoldsAndItsClaimsClaimsOfAWriteThatEnded) {
  {
    auto raw = rawSession();
    prepareSchema(*raw, 1);
    addOldRecord(*raw, "f1", 100, "write", "Verify OK !", "SN-A", {"2004017", "0000008"});
    addOldRecord(*raw, "f2", 200, "write", "Verify OK !", "SN-B", {"2004041"});
    prepareSchema(*raw, 2);
    long long a = 0;
    raw->sql() << "SELECT id FROM records WHERE fingerprint = 'f1'", soci::into(a);
    raw->sql() << "INSERT INTO holders (capcode, state, station, at, record_id) VALUES "
                  "(2004017, 'held', 'station-1', 150, :a), "
                  "(2004049, 'claimed', 'station-2', 500, NULL)",
        soci::use(a, "a");
    raw->sql() << "INSERT INTO holder_history (capcode, event, station, at, record_id) VALUES "
                  "(2004017, 'held', 'station-1', 150, :a), "
                  "(2004049, 'claimed', 'station-2', 500, NULL), "
                  "(2004041, 'released', 'station-2', 900, NULL)",
        soci::use(a, "a");
  }
  EXPECT_EQ(reg().status().versionFound, 2);
  EXPECT_EQ(holdsOf(reg(), 2004017), std::vector<std::string>{"held row 1 by SN-A"});
  EXPECT_EQ(holdsOf(reg(), 8), std::vector<std::string>{"group held row 2 by SN-A"});
  EXPECT_TRUE(reg().holders(2004041).empty());  // released after its write
  EXPECT_EQ(holdsOf(reg(), 2004049),
            std::vector<std::string>{"claimed row 0 by station-2 (ended)"});
  EXPECT_TRUE(reg().conflicts().empty());
}

TEST_P(RegisterTest, NewerSchemaIsRefusedAndLeftAsItIs) {
  reg().addRecord(pagerRecord("station-1", 0, "2004017"));
  close();
  rawSession()->sql() << "UPDATE schema_version SET version = " +
                             std::to_string(kSchemaVersion + 1);
  const auto snapshot = [this] {
    if (GetParam() == Engine::SQLite) return test::readBytes(location_);
    std::string version;
    rawSession()->sql() << "SELECT CAST(version AS TEXT) FROM schema_version", soci::into(version);
    return std::vector<std::uint8_t>(version.begin(), version.end());
  };
  const auto before = snapshot();
  try {
    reg();
    FAIL() << "a register of a newer schema version was opened";
  } catch (const RegisterError& error) {
    EXPECT_EQ(error.fault(), RegisterFault::NewerSchema);
    EXPECT_NE(std::string(error.what())
                  .find("was made by a newer program (schema version " +
                        std::to_string(kSchemaVersion + 1)),
              std::string::npos)
        << error.what();
  }
  EXPECT_EQ(snapshot(), before);
}

TEST_P(RegisterTest, RecordIsAddedOnceByItsContent) {
  const Record record = pagerRecord("station-1", 0, "2004017");
  const long long id = reg().addRecord(record);
  Record later = record;
  later.at += std::chrono::milliseconds(700);  // the same second
  later.individualRows = {};                   // as a journal line has it
  EXPECT_EQ(reg().addRecord(later), id);
  Record elsewhere = record;
  elsewhere.station = "station-2";
  EXPECT_EQ(reg().addRecords({record, elsewhere, elsewhere}).added, 1u);
  EXPECT_EQ(reg().countRecords({}), 2);
}

TEST_P(RegisterTest, JournalOfTodaysProgramIsImportedOnce) {
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  PagerIdentity pager{
      "12345678", {"2004017", "0000008", "0000000", "0000000", "0000000", "0000000"}, "---.-----"};
  const JournalLine lines[] = {
      {at(0), {}, "LPT1 (0x378)", "write", "Verify OK !", pager, "backups/a.eep"},
      {at(9), {}, "LPT1 (0x378)", "read", "Pager Read error, please check the connection.", {}, ""},
      {at(20), {}, "LPT1 (0x378)", "write", "'=SUM(1)' is not a valid integer value", pager, ""},
  };
  const std::string journal = folder_.file("journal.csv");
  for (const JournalLine& line : lines) {
    ASSERT_EQ(test::appendCsvRecord(journal, journalHeader(), journalFields(line)), 0);
  }
  // The first record reached the register before it went away; the rest fell back to the file.
  reg().addRecord(*recordFromJournal(journalFields(lines[0]), "station-1"));

  const ImportResult first = importJournal(reg(), journal, "station-1");
  EXPECT_EQ(first.lines, 3u);
  EXPECT_EQ(first.added, 2u);
  EXPECT_EQ(first.present, 1u);
  EXPECT_TRUE(first.refused.empty());
  EXPECT_EQ(importJournal(reg(), journal, "station-1").added, 0u);

  const auto records = reg().records({});
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].outcome, "'=SUM(1)' is not a valid integer value");
  EXPECT_EQ(records[0].frequency, "---.-----");
  EXPECT_EQ(records[0].capcodes, pager.capcodes);
  EXPECT_EQ(records[2].at, at(0));
  EXPECT_EQ(records[2].backupFile, "backups/a.eep");

  const std::string other = folder_.file("other.csv");
  test::writeBytes(other, {'a', ',', 'b', '\n'});
  EXPECT_THROW(importJournal(reg(), other, "station-1"), RegisterError);
}

TEST_P(RegisterTest, ExportHasTheJournalColumnsAndTheHolderState) {
  setenv("TZ", "UTC", 1);
  tzset();
  Record held = pagerRecord("station-1", 0, "2004017");
  held.enabledRows = {1, 2};
  reg().apply(reg().addRecord(held), kStation1);
  Record failed = pagerRecord("station-1", 9, "2004018");
  failed.outcome = "write error!";
  reg().apply(reg().addRecord(failed), kStation1);  // shows nothing: holds nothing

  const std::string path = folder_.file("export.csv");
  EXPECT_EQ(exportRecords(reg(), path), 2u);
  const auto bytes = test::readBytes(path);
  const auto rows = test::parseCsv(std::string(bytes.begin(), bytes.end()));
  Fields header = journalHeader();
  header.push_back("Holder state");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], header);
  EXPECT_EQ(rows[1], (Fields{"2026-12-07T11:25:00+00:00",
                             "QPX730E",
                             "Customer",
                             "LPT1 (0x378)",
                             "write",
                             "Verify OK !",
                             "12345678",
                             "2004017",
                             "0000008",
                             "",
                             "",
                             "",
                             "",
                             "152.24000",
                             "",
                             "1",
                             "1,2",
                             "",
                             "",
                             "held"}));
  EXPECT_EQ(rows[2].back(), "");
}

TEST_P(RegisterTest, RecordsAreFilteredSortedAndPaged) {
  std::vector<Record> records;
  for (int i = 0; i < 250; ++i) {
    records.push_back(pagerRecord(i % 2 ? "station-2" : "station-1", i, std::to_string(2004000 + i),
                                  "SN" + std::to_string(i % 7)));
  }
  ASSERT_EQ(reg().addRecords(records).added, 250u);

  RecordQuery query;
  query.station = "station-2";
  query.since = at(50);
  EXPECT_EQ(reg().countRecords(query), 100);
  std::vector<WallTime> seen;
  for (query.offset = 0; query.offset < 150; query.offset += 40) {
    query.limit = 40;
    for (const Record& record : reg().records(query)) seen.push_back(record.at);
  }
  ASSERT_EQ(seen.size(), 100u);
  EXPECT_EQ(seen.front(), at(249));
  EXPECT_TRUE(std::is_sorted(seen.rbegin(), seen.rend()));
  EXPECT_EQ(std::set<WallTime>(seen.begin(), seen.end()).size(), 100u);

  RecordQuery text;
  text.text = "sn3";  // a serial, whatever its case
  EXPECT_EQ(reg().countRecords(text), 36);
  text.text = "200401";  // part of capcode 1
  text.sortBy = RecordColumn::Capcode1;
  text.descending = false;
  const auto found = reg().records(text);
  ASSERT_EQ(found.size(), 10u);
  EXPECT_EQ(found.front().capcodes[0], "2004010");
  text.text = "%";
  EXPECT_EQ(reg().countRecords(text), 0);
}

TEST_P(RegisterTest, LockHeldTooLongEndsAsBusy) {
  reg();
  RegisterOptions impatient;
  impatient.busyTimeout = 200ms;
  auto other = openRegister(location_, impatient);
  auto blocker = rawSession();
  if (GetParam() == Engine::PostgreSQL) {
    // Were the claim to wait on, the server would end the blocker and the test in seconds.
    blocker->sql() << "SET idle_in_transaction_session_timeout = 3000";
  }
  blocker->write([&] {
    // Another station in the middle of its claim of the capcode.
    HoldTables(*blocker).lockCapcodes({{5, true}});
    blocker->sql() << "INSERT INTO holds (capcode, address_row, individual, state, station, at) "
                      "VALUES (5, 1, 1, 'claimed', 'station-9', 0)";
    try {
      other->claimWrite({{1, 5, true}}, newWriter("station-1"), at(0), std::nullopt);
      ADD_FAILURE() << "the claim did not wait for the lock";
    } catch (const RegisterError& error) {
      EXPECT_EQ(error.fault(), RegisterFault::Busy) << error.what();
    }
  });
}

TEST(RegisterOpen, FaultSaysWhatKindItIs) {
  test::TempFolder folder;
  test::writeBytes(folder.file("junk.sqlite"), std::vector<std::uint8_t>(4096, 'x'));
  SqlSession(registerLocation(folder.file("photos.sqlite")), {}).sql()
      << "CREATE TABLE photos (id INTEGER)";
  const struct {
    std::string location;
    RegisterFault fault;
  } cases[] = {
      {folder.file("junk.sqlite"), RegisterFault::Corrupt},
      {folder.file("photos.sqlite"), RegisterFault::Invalid},
      {"postgresql://station:secret@127.0.0.1:1/pagers", RegisterFault::Unreachable},
  };
  for (const auto& c : cases) {
    try {
      openRegister(c.location);
      ADD_FAILURE() << c.location << " was opened";
    } catch (const RegisterError& error) {
      EXPECT_EQ(error.fault(), c.fault) << error.what();
      EXPECT_EQ(std::string(error.what()).find("secret"), std::string::npos) << error.what();
    }
  }
  std::string mode;  // another program's database is refused as it was found
  SqlSession(registerLocation(folder.file("photos.sqlite")), {}).sql() << "PRAGMA journal_mode",
      soci::into(mode);
  EXPECT_EQ(mode, "delete");
}

INSTANTIATE_TEST_SUITE_P(Engines, RegisterTest,
                         ::testing::Values(Engine::SQLite, Engine::PostgreSQL), test::engineName);

// A server that drops the connection (restarted, a link cut) is reached again by the next call;
// one that is away fails that call, and the same register serves again once it is back.
using RegisterServerTest = RegisterTest;

TEST_P(RegisterServerTest, ConnectionLostIsOpenedAgainByTheNextCall) {
  test::ServerRelay relay(std::getenv("CCP_TEST_POSTGRES"));
  auto reg = openRegister(relay.through(location_));
  const auto claim = [&reg](int capcode) {
    return reg->claimWrite({{1, capcode, true}}, newWriter("station-1"), at(0), std::nullopt);
  };
  ASSERT_TRUE(claim(1).granted);
  relay.restart();
  EXPECT_TRUE(claim(2).granted);
  // The write under way still says so to other stations: its lock was taken again.
  EXPECT_EQ(this->reg().holder(1)->writer, Liveness::Alive);
  relay.stop();
  try {
    claim(3);
    ADD_FAILURE() << "a claim was granted with the server away";
  } catch (const RegisterError& error) {
    EXPECT_EQ(error.fault(), RegisterFault::Unreachable) << error.what();
  }
  // Its session is gone, but its process runs: the write may be under way, and no release
  // without force lets its capcode go.
  EXPECT_EQ(this->reg().holder(1)->writer, Liveness::Alive);
  EXPECT_TRUE(this->reg().release(1, {"station-2", at(1), {}}, false).released.empty());
  relay.start();
  EXPECT_TRUE(claim(3).granted);
  EXPECT_EQ(reg->history(3).size(), 1u);  // claimed once
  EXPECT_EQ(this->reg().holder(1)->writer, Liveness::Alive);
}

// A connection that fails says which way, with libpq's reason and never the password.
TEST_P(RegisterServerTest, AFailedConnectionSaysWhetherUnreachableRefusedOrNoDatabase) {
  std::map<std::string, std::string> server;  // the test server's user, host, port, database
  PQconninfoOption* options = PQconninfoParse(std::getenv("CCP_TEST_POSTGRES"), nullptr);
  for (PQconninfoOption* o = options; o != nullptr && o->keyword != nullptr; ++o) {
    if (o->val != nullptr) server[o->keyword] = o->val;
  }
  PQconninfoFree(options);
  const std::string place = "@" + server["host"] + ":" + server["port"] + "/";
  const struct {
    std::string url;
    RegisterFault fault;
    const char* said;
    const char* reason;  // libpq's, or the server's
  } cases[] = {
      {"postgresql://station:secret@127.0.0.1:1/pagers", RegisterFault::Unreachable,
       "The register's server cannot be reached: ", "Connection refused"},
      {"postgresql://" + server["user"] + ":secret" + place + server["dbname"],
       RegisterFault::LoginRefused,
       "The register's server refused the login: ", "password authentication failed"},
      {"postgresql://" + server["user"] + place + "no_such_register", RegisterFault::NoDatabase,
       "The register's server has no such database: ", "database \"no_such_register\""},
  };
  for (const auto& c : cases) {
    try {
      openRegister(c.url);
      ADD_FAILURE() << c.url << " was opened";
    } catch (const RegisterError& error) {
      const std::string said = error.what();
      EXPECT_EQ(error.fault(), c.fault) << said;
      EXPECT_TRUE(said.starts_with(c.said)) << said;
      EXPECT_NE(said.find(c.reason), std::string::npos) << said;
      EXPECT_EQ(said.find("secret"), std::string::npos) << said;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Server, RegisterServerTest, ::testing::Values(Engine::PostgreSQL),
                         test::engineName);

}  // namespace
}  // namespace ccp
