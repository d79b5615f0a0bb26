// Which register ccp uses, and whether its settings let a pager command run at all: a register
// named wrongly, or a register.conf line that keeps the guard right and cannot be taken, stops
// the command before anything is sent, and a password is never said.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "cli_fixture.h"

namespace ccp {
namespace {

namespace fs = std::filesystem;
using test::CliFixture;
using test::contains;

enum class From { Option, Environment, Settings };

void writeSettings(CliFixture& cli, const std::string& text) {
  std::ofstream(cli.services.settingsFile, std::ios::binary) << text << '\n';
}

// `words` with the register named as `from` says.
std::vector<std::string> named(CliFixture& cli, From from, const std::string& location,
                               std::vector<std::string> words) {
  if (from == From::Option) words.insert(words.end(), {"--register", location});
  if (from == From::Environment) cli.services.environmentRegister = location;
  if (from == From::Settings) writeSettings(cli, location);  // the whole line
  return words;
}

// The test's working folder is a folder of its own while it lives: other tests write into the
// shared one, so what a test finds there is its own doing only here.
class OwnWorkingFolder {
 public:
  OwnWorkingFolder() : before_(fs::current_path()) { fs::current_path(folder_.path()); }
  ~OwnWorkingFolder() { fs::current_path(before_); }
  OwnWorkingFolder(const OwnWorkingFolder&) = delete;
  OwnWorkingFolder& operator=(const OwnWorkingFolder&) = delete;

 private:
  test::TempFolder folder_;
  fs::path before_;
};

std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    names.insert(entry.path().string());
  return names;
}

// A server (nobody listens on port 1) is tried, and the write fails with 1, or a file is; a text
// that is neither is refused with 2, the setting named with where it came from. Whatever
// characters a password holds, it reaches neither the terminal nor the journal nor a file's
// name, and no file is made after the text in the working folder; a password on the command
// line, which every user of the PC sees in the process list, is warned of.
TEST(CliRegisterSettingsTest, ARegisterIsAServerAFileOrRefusedNamingItsSettingNeverItsPassword) {
  const OwnWorkingFolder working;
  const std::set<std::string> before = namesIn(fs::current_path());
  test::TempFolder files;
  const std::string reached = "The register's server cannot be reached: ";
  const std::string url = "postgresql://st:Zq%2F9%40k%25%20w@127.0.0.1:1/pagers";
  const struct {
    From from;
    std::string location;
    int status;
    std::string said;  // on standard error
  } cases[] = {
      {From::Option, "PostgreSQL://station@127.0.0.1:1/pagers", cli::kFailed,
       reached + "postgresql://station@127.0.0.1:1/pagers ("},
      {From::Environment, "host=127.0.0.1 port=1 dbname=pagers", cli::kFailed,
       reached + "dbname=pagers host=127.0.0.1 port=1 ("},
      {From::Settings, "register = host=127.0.0.1 port=1 dbname=pagers", cli::kFailed,
       reached + "dbname=pagers host=127.0.0.1 port=1 ("},
      {From::Option, files.file("own.sqlite"), cli::kDone, ""},
      {From::Option, "postgresql:/station@127.0.0.1/pagers", cli::kWrongUsage,
       "ccp: --register: a server's URL begins postgresql:// (two slashes after the colon); "
       "nothing done\n"},
      {From::Environment, "postgresql:/station@127.0.0.1/pagers", cli::kWrongUsage,
       "ccp: CCP_REGISTER: a server's URL begins postgresql:// (two slashes after the colon); "
       "nothing done\n"},
      {From::Option, "station@127.0.0.1/pagers", cli::kWrongUsage,
       "ccp: --register: a server is named postgresql://user@server/database"},
      {From::Environment, " ", cli::kWrongUsage, "ccp: CCP_REGISTER: it is only blanks"},
      {From::Option, "reg.sqlite ", cli::kWrongUsage, "ccp: --register: it begins or ends"},
      {From::Option, "'x'", cli::kWrongUsage, "ccp: --register: quotes are not part"},
      {From::Settings, "register = \"\"", cli::kWrongUsage,
       "register.conf: line 1: register: quotes are not part"},
      {From::Option, url, cli::kFailed,
       "ccp: --register holds a password: other users of this PC can see it in the process list; "
       "keep it in ~/.pgpass (mode 0600) instead\n"},
      {From::Option, "host=127.0.0.1 port=1 dbname=pagers password='Zq/9@k% w'", cli::kFailed,
       "ccp: --register holds a password"},
      {From::Option, "postgresql://st:Zq/9@k% w@127.0.0.1:1/pagers", cli::kWrongUsage,
       "ccp: --register: write a '/' or '@' in the URL's user name or password as %2F or %40"},
      {From::Environment, url, cli::kFailed, reached + "postgresql://st:***@127.0.0.1:1/pagers ("},
      {From::Settings, "register = " + url, cli::kFailed, reached},
  };
  for (const auto& c : cases) {
    CliFixture cli;
    const std::string file = cli.fileWithCapcode(1000000);
    EXPECT_EQ(cli.run(named(cli, c.from, c.location, {"write", file, "--port", "simulator"})),
              c.status)
        << c.location << "\n"
        << cli.err.str();
    EXPECT_TRUE(contains(cli.err.str(), c.said)) << cli.err.str();
    const bool warned = c.from == From::Option && c.status == cli::kFailed &&
                        contains(c.location, "Zq");  // a password, in a location taken
    EXPECT_EQ(contains(cli.err.str(), "holds a password"), warned) << cli.err.str();
    if (c.status == cli::kWrongUsage) {
      EXPECT_EQ(cli.out.str(), "") << c.location;
    }
    const auto journal = test::readBytes(cli.services.dataPath + "/journal.csv");
    std::set<std::string> said = namesIn(cli.services.dataHome.path());
    said.merge(namesIn(fs::current_path()));
    said.insert({cli.out.str(), cli.err.str(), std::string(journal.begin(), journal.end())});
    for (const std::string& text : said) EXPECT_EQ(text.find("Zq"), std::string::npos) << text;
  }
  EXPECT_EQ(namesIn(fs::current_path()), before);
}

// A line of register.conf that keeps the register or the guard right, or a station that is no
// text, stops a write before the port is opened: exit status 2, the line named by its number
// and key, the pager as it was. Other lines are left out, and the write goes on.
TEST(CliRegisterSettingsTest, ALineThatCannotBeTakenStopsAWriteBeforeAnythingIsSent) {
  const struct {
    const char* line;
    const char* said;  // after "ccp: FILE: line 1: "
    int status;
  } cases[] = {
      {"register = sqlite:Zq.sqlite", "register: only a postgresql:// URL", 2},
      {"register: /Zq.sqlite", "register: its value follows '='; nothing done", 2},
      {"register =", "register: no register was named; nothing done", 2},
      {"guard = Zq", "guard: takes on or off (or yes or no, true or false); nothing done", 2},
      {"Guard = on", "guard: its key is misspelt; nothing done", 2},
      {"register\tpostgresql://Zq", "register: its value follows '='; nothing done", 2},
      {"unique-rows = 7", "unique-rows: takes rows 1 to 6, such as 1,3; nothing done", 2},
      {"when-taken = Zq", "when-taken: takes stop or next-free; nothing done", 2},
      {"allow-unguarded = Zq", "allow-unguarded: takes on or off", 2},
      {"station = Zq-\xe9", "station: not UTF-8 text; nothing done", 2},
      {"station: Zq", "station: its value follows '=' (left out)", 0},
      {"read-before-write = Zq", "read-before-write: takes on or off", 0},
      {"colour = Zq", "not a register setting (left out)", 0},
  };
  for (const auto& c : cases) {
    CliFixture cli;
    writeSettings(cli, c.line);
    const std::string file = cli.fileWithCapcode(1000000);
    EXPECT_EQ(cli.run({"write", file, "--port", "simulator"}), c.status) << c.line;
    EXPECT_TRUE(
        cli.err.str().starts_with("ccp: " + cli.services.settingsFile + ": line 1: " + c.said))
        << cli.err.str();
    EXPECT_FALSE(contains(cli.err.str(), "Zq")) << cli.err.str();  // a value is never said
    if (c.status == 0) continue;
    EXPECT_EQ(cli.out.str(), "") << c.line;
    EXPECT_FALSE(cli.services.connectedKind) << c.line;  // the port was never opened
  }
  CliFixture cli;
  writeSettings(cli, "guard = sometimes");
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"read", cli.folder.file("read.eep")},
        {"verify", cli.defaultFile("a.eep")},
        {"register", "list"}}) {
    EXPECT_EQ(cli.run(words), cli::kWrongUsage) << words[0];
  }
  EXPECT_FALSE(cli.services.connectedKind);
  EXPECT_FALSE(fs::exists(cli.services.dataPath));  // no register made, no journal kept
}

// Taking the next free capcode asks the register which are free: next-free turns the guard on
// for the write, and says so, where the guard was off.
TEST(CliRegisterSettingsTest, NextFreeTurnsTheGuardOnAndSaysSo) {
  CliFixture cli;
  const std::string file = cli.fileWithCapcode(1000000);
  ASSERT_EQ(cli.run({"write", file, "--guard"}), cli::kDone);  // 1000000 is held
  const struct {
    const char* settings;
    std::vector<std::string> options;
    const char* cause;  // none: the guard was on anyway
  } cases[] = {
      {"", {"--next-free"}, "--next-free"},
      {"guard = off\nwhen-taken = next-free", {}, "when-taken = next-free"},
      {"guard = on\nwhen-taken = next-free", {}, nullptr},
  };
  int used = 1000000;
  for (const auto& c : cases) {
    writeSettings(cli, c.settings);
    cli.services.plugInFreshPager();
    std::vector<std::string> words = {"write", file};
    words.insert(words.end(), c.options.begin(), c.options.end());
    ASSERT_EQ(cli.run(words), cli::kDone) << c.settings << "\n" << cli.err.str();
    used += 8;  // the next frame's capcode: the step is 0
    EXPECT_TRUE(contains(cli.out.str(), "is taken: " + std::to_string(used) + " used\n"))
        << cli.out.str();
    const std::string said = c.cause
                                 ? std::string("ccp: the guard is on for this write: ") + c.cause +
                                       " takes the next free capcode from the register\n"
                                 : "";
    EXPECT_EQ(cli.err.str(), said) << c.settings;
  }
}

}  // namespace
}  // namespace ccp
