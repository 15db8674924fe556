/*
 * Writes a station.ini into a temporary directory, runs the built program there and checks what it
 * leaves: five binary files on success, or a message and no new file on failure. Run() does one
 * such round and Apply() also demands success. The files are then compared byte by byte or read
 * back through SetupFile.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>

#include "foundation/files/kes_file.h"
#include "foundation/text/checksums.h"
#include "startup/config/setup_file.h"
#include "support/child_process.h"
#include "support/paths.h"
#include "support/temp_dir.h"

namespace qx {
namespace {

using namespace std::string_literals;
using testing::ElementsAre;
using testing::HasSubstr;

constexpr std::string_view kMinimum = "[system]\naddress = 2:280/1\n[user]\nname = Ann\n";

class QxsetupTest : public testing::Test {
 protected:
  test::ProgramResult Run(const std::string& ini) {
    dir_.Write("station.ini", ini);
    return test::RunProgram({test::BuiltProgram("qxsetup"), "station.ini"}, {.Directory = dir_.Path()});
  }
  void Apply(const std::string& ini) {
    const test::ProgramResult result = Run(ini);
    ASSERT_EQ(result.Status, 0) << result.Output;
    EXPECT_EQ(result.Output, "Wrote SETUP.QX, EVENT.QX, PASSWORD.QX, REQUEST.QX and MODEM.QX to " + dir_.Path() + "\n");
  }

  test::TempDir dir_;
};

TEST_F(QxsetupTest, WritesTheFiveFilesAndMakesTheDirectories) {
  // The first password falls into [user], the section kMinimum leaves open, and [system] is then
  // opened a second time.
  Apply(std::string(kMinimum) + R"(
password = Sesame
[system]
location = Malmö
akas = 1:2/3.4, 21:1/100
[aka_rule]
zone = 21
address = 21:1/100
[directories]
secure_inbound = safe/in
[modem]
speed = 38400
locked_speed = no
init3 = " AT#X;|"
[event]
tag = x
days = mon, sun
start = 23:05
offset = subtract
errorlevel = 0x28
forced = yes
allow_users = no
[password]
address = 2:280/2
password = SECRET
time_source = yes
[protected_file]
name = A.ZIP
password = pw
[modem_rule]
conditions = HST
no_dial = yes
)");
  EXPECT_THAT(dir_.List(), ElementsAre("EVENT.QX", "MODEM.QX", "PASSWORD.QX", "REQUEST.QX", "SETUP.QX", "inbound",
                                       "netmail", "outbound", "safe", "station.ini"));
  const std::string image = dir_.Read("SETUP.QX");
  ASSERT_EQ(image.size(), SetupFile::kSize);
  EXPECT_EQ(SetupFile::Verify(AsBytes(image)), "");
  const SetupFile setup = SetupFile::Decode(AsBytes(image));
  // The password is stored as a CRC taken over its upper-case form.
  EXPECT_EQ(setup.System.ConfiguredUsers[0].PasswordCrc, Crc32Of(AsBytes("SESAME")));
  EXPECT_EQ(setup.System.Location, "Malm\x94");
  EXPECT_EQ(setup.System.AkaTable[1], (NetAddress{1, 2, 3, 4}));
  // The akas start at index 1, so 21:1/100, the second of them, is 2.
  EXPECT_EQ(setup.System.AkaZoneRules[0].AkaIndex, 2);
  EXPECT_EQ(setup.Directories.SecureInbound, dir_.Path("safe/in"));
  EXPECT_EQ(setup.Mailer.Modem.SpeedCode, 38);
  // init3 is the third string, and its leading blank is kept by the quotes.
  EXPECT_EQ(setup.Mailer.Modem.InitStrings[2], " AT#X;|");
  EXPECT_FALSE(setup.Mailer.Has(MailerOption::kLockedPortSpeed) || setup.Mailer.ServerPassword.Configured());

  // The s suffix keeps the zero bytes; a plain literal would end at the first. 0x17 0x05 is the
  // start, 23:05.
  EXPECT_EQ(dir_.Read("EVENT.QX").substr(22), "X\x41-\x17\x05\0\x01\x28\x38\x21\0\0\xFF\xFF"s + std::string(8, '\0'));
  EXPECT_EQ(dir_.Read("PASSWORD.QX"), "\x02\0\x18\x01\x02\0\0\0SECRET\0\0\0\x03"s);
  EXPECT_EQ(dir_.Read("REQUEST.QX"), "A.ZIP" + std::string(36, '\0') + "pw" + std::string(15, '\0') + "\x01");
  EXPECT_EQ(dir_.Read("MODEM.QX"), "HST" + std::string(53, '\0') + "\x02\0"s);
  // These three hold passwords, as text or as a CRC, so only the owner may read or write them.
  for (const char* name : {"SETUP.QX", "PASSWORD.QX", "REQUEST.QX"}) {
    struct stat status {};
    ASSERT_EQ(stat(dir_.Path(name).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600) << name;
  }
}

TEST_F(QxsetupTest, AWrongSettingIsNamedWithItsLineAndNothingIsWritten) {
  // A missing key is reported at the line of its section, a repeated one at its second place.
  const std::pair<std::string, std::string> cases[] = {
      {"[modem]\nspeeed = 300", ":6: speeed: unknown key in [modem]"},
      {"[modems]", ":5: unknown section [modems]"},
      {"[modem]\ndial = ATDT0123456", ":6: dial: \"ATDT0123456\" is longer than 10 characters"},
      {"[modem]\nport = 256", ":6: port: \"256\" is not a number from 1 to 255"},
      {"[modem]\nport = 1\nport = 2", ":7: port: given twice"},
      {"[modem]\ncaller_id = true", ":6: caller_id: \"true\" is not one of yes, no"},
      {"[system]\nakas = 2:280/1x", ":6: akas: \"2:280/1x\" is not an address"},
      {"[system]\nname = €", ":6: name: holds a character"},
      {"[password]\naddress = 1:2/3\npassword = 123456789", ":7: password: "},
      {"[event]\ntag = A", ":5: start: must be given in [event]"},
      {"[event]\ntag = A\nstart = 24:00", ":7: start: "},
      {"no equals sign", ":5: expected"},
  };
  for (const auto& [lines, message] : cases) {
    const test::ProgramResult result = Run(std::string(kMinimum) + lines);
    EXPECT_EQ(result.Status, 1);
    EXPECT_THAT(result.Output, HasSubstr("station.ini" + message));
  }
  EXPECT_THAT(Run("").Output, HasSubstr("[system] needs an address"));
  // Not even the directories are made when a setting is wrong.
  EXPECT_THAT(dir_.List(), ElementsAre("station.ini"));
}

TEST_F(QxsetupTest, TheExampleWorksAsItIsAndWithEverySettingSwitchedOn) {
  const std::string example(AsText(*ReadWholeFile(test::SourcePath("examples/station.ini"))));
  Apply(example);
  // Only a ; directly before a lower-case letter or [ is taken away, so comments with a blank
  // after it stay comments. This run also has to write over the files of the first.
  Apply(std::regex_replace(example, std::regex("\n;(?=[a-z\\[])"), "\n"));
}

}  // namespace
}  // namespace qx
