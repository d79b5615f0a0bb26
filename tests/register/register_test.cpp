// The pager register on both engines: its schema, records, capcode holders, CSV files, pages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <map>

#include "commands/pager_journal.h"
#include "files/csv_fields.h"
#include "files/journal_file.h"
#include "register/record_columns.h"
#include "register/register_csv.h"
#include "register/register_fixture.h"
#include "register/register_schema.h"
#include "register/server_relay.h"

namespace ccp {
namespace {

using test::at;
using test::pagerRecord;
using namespace std::chrono_literals;
using Fields = std::vector<std::string>;

using test::RegisterTest;

const Stamp kStation1{"station-1", at(0), ""};
const Stamp kStation2{"station-2", at(5), ""};

TEST_P(RegisterTest, SchemaIsMadeOnFirstUse) {
  const RegisterStatus status = reg().status();
  EXPECT_EQ(status.engine, GetParam() == Engine::SQLite ? "SQLite" : "PostgreSQL");
  EXPECT_EQ(status.schemaVersion, kSchemaVersion);
  EXPECT_EQ(status.versionFound, 0);
  EXPECT_EQ(status.records, 0);
  EXPECT_FALSE(status.last);
}

TEST_P(RegisterTest, VersionOneIsMigratedWithItsRecords) {
  {
    auto raw = rawSession();
    prepareSchema(*raw, 1);
    raw->sql() << "INSERT INTO records (fingerprint, at, station, model, edition, port, command, "
                  "outcome, serial, capcode1, capcode2, capcode3, capcode4, capcode5, capcode6, "
                  "frequency, backup_file) VALUES ('f1', 100, 'station-1', 'QPX730E', 'Customer', "
                  "'LPT1', 'write', 'Verify OK !', '12345678', '2004017', 'x', '', '', '', "
                  "'0000008', '152.24000', '')";
  }
  EXPECT_EQ(reg().status().schemaVersion, kSchemaVersion);
  EXPECT_EQ(reg().status().versionFound, 1);
  RecordQuery byCapcode;
  byCapcode.capcode = 8;  // row 6: the rows of old records were made by the migration
  const auto found = reg().records(byCapcode);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].capcodes[0], "2004017");
  EXPECT_EQ(found[0].at, WallTime(std::chrono::seconds(100)));
  EXPECT_TRUE(found[0].individualRows.empty());
}

TEST_P(RegisterTest, NewerSchemaIsRefusedAndLeftAsItIs) {
  reg().addRecord(pagerRecord("station-1", 0, "2004017"));
  close();
  rawSession()->sql() << "UPDATE schema_version SET version = 3";
  const auto snapshot = [this] {
    if (GetParam() == Engine::SQLite) return test::readBytes(location_);
    std::string version;
    rawSession()->sql() << "SELECT CAST(version AS TEXT) FROM schema_version", soci::into(version);
    return std::vector<std::uint8_t>(version.begin(), version.end());
  };
  const auto before = snapshot();
  try {
    reg();
    FAIL() << "a register of schema version 3 was opened";
  } catch (const RegisterError& error) {
    EXPECT_EQ(error.fault(), RegisterFault::NewerSchema);
    EXPECT_NE(std::string(error.what()).find("was made by a newer program (schema version 3"),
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

TEST_P(RegisterTest, ClaimIsGrantedToOneStationAndNamesTheHolder) {
  ASSERT_TRUE(reg().claim(2004017, kStation1).granted);
  const ClaimResult whileWriting = reg().claim(2004017, kStation2);
  ASSERT_TRUE(!whileWriting.granted && whileWriting.holder);
  EXPECT_EQ(whileWriting.holder->state, HolderState::Claimed);
  EXPECT_EQ(whileWriting.holder->station, "station-1");

  const long long id = reg().addRecord(pagerRecord("station-1", 8, "2004017"));
  EXPECT_TRUE(reg().move(HolderMove::Confirm, {2004017}, kStation1, id).empty());
  const ClaimResult afterWrite = reg().claim(2004017, kStation2);
  ASSERT_TRUE(!afterWrite.granted && afterWrite.holder && afterWrite.holder->record);
  EXPECT_EQ(afterWrite.holder->state, HolderState::Held);
  EXPECT_EQ(afterWrite.holder->record->id, id);
  EXPECT_EQ(afterWrite.holder->record->at, at(8));
}

TEST_P(RegisterTest, TakeoverOnlyOfHeldOrFailedCapcodes) {
  const long long id = reg().addRecord(pagerRecord("station-1", 0, "2004017"));
  reg().move(HolderMove::Found, {1, 2}, kStation1, id);  // a read found them
  ASSERT_TRUE(reg().claim(2, kStation1).granted == false);
  ASSERT_TRUE(reg().claim(2, kStation1, Takeover::HeldOrFailed).granted);
  reg().move(HolderMove::Fail, {2}, kStation1, id);
  ASSERT_TRUE(reg().claim(3, kStation1).granted);
  const struct {
    int capcode;
    Takeover takeover;
    bool granted;
  } cases[] = {
      {1, Takeover::Never, false},        {1, Takeover::HeldOrFailed, true},
      {2, Takeover::Never, false},        {2, Takeover::HeldOrFailed, true},
      {3, Takeover::HeldOrFailed, false},  // another station's write under way
  };
  for (const auto& c : cases) {
    EXPECT_EQ(reg().claim(c.capcode, kStation2, c.takeover).granted, c.granted) << c.capcode;
  }
  EXPECT_EQ(reg().holder(1)->station, "station-2");
  EXPECT_EQ(reg().history(1).front().note, "from held at station-1");
}

TEST_P(RegisterTest, FailedClaimStaysUntilReleasedByHand) {
  ASSERT_TRUE(reg().claim(2004017, kStation1).granted);
  const long long id = reg().addRecord(pagerRecord("station-1", 8, "2004017"));
  EXPECT_TRUE(reg().move(HolderMove::Fail, {2004017}, kStation1, id).empty());
  EXPECT_EQ(reg().move(HolderMove::Abandon, {2004017}, kStation1), std::vector<int>{2004017});
  EXPECT_EQ(reg().move(HolderMove::Found, {2004017}, kStation2, id), std::vector<int>{});
  EXPECT_EQ(reg().holder(2004017)->state, HolderState::Held);  // a read found it in a pager

  const Stamp byHand{"station-2", at(60), "pager returned"};
  EXPECT_TRUE(reg().move(HolderMove::Release, {2004017}, byHand).empty());
  EXPECT_FALSE(reg().holder(2004017));
  const auto history = reg().history(2004017);
  Fields events;
  for (const HolderEvent& event : history) events.push_back(event.event);
  EXPECT_EQ(events, (Fields{"released", "found", "failed", "claimed"}));  // newest first
  EXPECT_EQ(history[0].station, "station-2");
  EXPECT_EQ(history[0].at, at(60));
  EXPECT_EQ(history[0].note, "pager returned");
  EXPECT_EQ(history[2].recordId, id);
  EXPECT_TRUE(reg().claim(2004017, kStation2).granted);
}

TEST_P(RegisterTest, ReprogrammedPagerGivesUpWhatItNoLongerGets) {
  const long long read = reg().addRecord(pagerRecord("station-1", 0, "2004017"));
  reg().move(HolderMove::Found, {2004017, 2004018}, kStation1, read);
  ASSERT_TRUE(reg().claim(2004019, kStation1).granted);
  const long long write = reg().addRecord(pagerRecord("station-1", 9, "2004019"));
  EXPECT_EQ(reg().move(HolderMove::Drop, {2004017, 2004019}, kStation1, write),
            std::vector<int>{2004019});  // a write under way keeps its claim
  EXPECT_FALSE(reg().holder(2004017));
  EXPECT_TRUE(reg().holder(2004018));
  EXPECT_EQ(reg().history(2004017).front().recordId, write);
}

TEST_P(RegisterTest, JournalOfTodaysProgramIsImportedOnce) {
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  PagerIdentity pager{
      "12345678", {"2004017", "0000008", "0000000", "0000000", "0000000", "0000000"}, "---.-----"};
  const JournalLine lines[] = {
      {at(0), {}, "LPT1 (0x378)", "write", "Verify OK !", pager, "backups/a.eep"},
      {at(9), {}, "LPT1 (0x378)", "read", "Pager Read error, please check the connection.", {}, ""},
      {at(20), {}, "LPT1 (0x378)", "write", "=SUM(1)", pager, ""},
  };
  const std::string journal = folder_.file("journal.csv");
  for (const JournalLine& line : lines) {
    ASSERT_EQ(appendCsvRecord(journal, journalHeader(), journalFields(line)), 0);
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
  EXPECT_EQ(records[0].outcome, "=SUM(1)");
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
  const long long held = reg().addRecord(pagerRecord("station-1", 0, "2004017"));
  reg().addRecord(pagerRecord("station-1", 9, "2004018"));
  reg().move(HolderMove::Found, {2004017}, kStation1, held);

  const std::string path = folder_.file("export.csv");
  EXPECT_EQ(exportRecords(reg(), path), 2u);
  const auto bytes = test::readBytes(path);
  const auto rows = parseCsv(std::string(bytes.begin(), bytes.end()));
  Fields header = journalHeader();
  header.push_back("Holder state");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], header);
  EXPECT_EQ(rows[1], (Fields{"2026-12-07T11:25:00+00:00", "QPX730E", "Customer", "LPT1 (0x378)",
                             "write", "Verify OK !", "12345678", "2004017", "0000008", "", "", "",
                             "", "152.24000", "", "held"}));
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
    blocker->sql() << "INSERT INTO holders (capcode, state, station, at) "
                      "VALUES (5, 'claimed', 'station-9', 0)";
    try {
      other->claim(5, kStation1);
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
  ASSERT_TRUE(reg->claim(1, kStation1).granted);
  relay.restart();
  EXPECT_TRUE(reg->claim(2, kStation1).granted);
  relay.stop();
  try {
    reg->claim(3, kStation1);
    ADD_FAILURE() << "a claim was granted with the server away";
  } catch (const RegisterError& error) {
    EXPECT_EQ(error.fault(), RegisterFault::Unreachable) << error.what();
  }
  relay.start();
  EXPECT_TRUE(reg->claim(3, kStation1).granted);
  EXPECT_EQ(reg->history(3).size(), 1u);  // claimed once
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
      {"postgresql://no_such_station:secret" + place + server["dbname"],
       RegisterFault::LoginRefused, "The register's server refused the login: ",
       "authentication failed for user \"no_such_station\""},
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
