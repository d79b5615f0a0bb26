// What a failure of the register's database is said to be, where no server is needed (those a
// server answers are in register_test.cpp).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>

#include "register/pager_register.h"
#include "register/sql_session.h"

namespace ccp {
namespace {

// A connection that libpq gives up before it tries any server says that an option was not
// taken, not that the server is away.
TEST(RegisterFaults, AnOptionLibpqDoesNotTakeIsSaidAsSuch) {
  const struct {
    const char* location;
    RegisterFault fault;
    const char* reason;  // libpq's
  } cases[] = {
      {"host=127.0.0.1 port=99999 dbname=pagers password=secret", RegisterFault::OptionRefused,
       "invalid port number"},
      {"postgresql://st:secret@127.0.0.1:1/pagers?sslmode=bogus", RegisterFault::OptionRefused,
       "invalid sslmode value"},
      {"service=ccp_no_such_service dbname=pagers", RegisterFault::OptionRefused,
       "ccp_no_such_service"},
      {"host=127.0.0.1 port=1 dbname=pagers", RegisterFault::Unreachable, "Connection refused"},
  };
  for (const auto& c : cases) {
    try {
      openRegister(c.location);
      ADD_FAILURE() << c.location << " was opened";
    } catch (const RegisterError& error) {
      const std::string said = error.what();
      EXPECT_EQ(error.fault(), c.fault) << said;
      EXPECT_NE(said.find(c.reason), std::string::npos) << said;
      EXPECT_EQ(said.find("secret"), std::string::npos) << said;
    }
  }
}

// SQLite tells a full disk as SQLITE_FULL, or as a disk I/O error whose errno says so.
TEST(RegisterFaults, AFullDiskIsSaidSoHoweverSQLiteReportsIt) {
  const struct {
    int result;
    int systemError;
    RegisterFault fault;
  } cases[] = {
      {SQLITE_FULL, 0, RegisterFault::DiskFull},
      {SQLITE_IOERR_WRITE, ENOSPC, RegisterFault::DiskFull},
      {SQLITE_IOERR_FSYNC, EDQUOT, RegisterFault::DiskFull},
      {SQLITE_CANTOPEN, ENOSPC, RegisterFault::DiskFull},
      {SQLITE_IOERR_WRITE, EROFS, RegisterFault::ReadOnly},
      {SQLITE_CANTOPEN, EACCES, RegisterFault::ReadOnly},
      {SQLITE_IOERR_READ, EIO, RegisterFault::Failed},
      {SQLITE_BUSY, ENOSPC, RegisterFault::Busy},  // a stale errno is not asked
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sqliteFault(c.result, c.systemError), c.fault) << c.result << " " << c.systemError;
  }
}

}  // namespace
}  // namespace ccp
