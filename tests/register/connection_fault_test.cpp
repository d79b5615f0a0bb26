// A connection that libpq gives up before it reaches any server says that an option was not
// taken, not that the server is away (those a server answers are in register_test.cpp).
#include <gtest/gtest.h>

#include "register/pager_register.h"

namespace ccp {
namespace {

TEST(RegisterConnectionFault, AnOptionLibpqDoesNotTakeIsSaidAsSuch) {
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

}  // namespace
}  // namespace ccp
