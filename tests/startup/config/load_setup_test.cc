/*
 * Builds a setup file in memory, stores it in a temporary directory and checks what the loader
 * makes of it. The constructor lays down the least that loads; a test changes bytes at fixed
 * offsets, seals the image with its two checksums and stores it. ReadSetup only returns a reading,
 * with either a file or a problem text, and ApplySetup copies a good one into the globals that the
 * tests inspect. Sealing must come after the last change, or the loader refuses the file.
 */
#include "startup/config/load_setup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "foundation/files/kes_error.h"
#include "foundation/log/log.h"
#include "foundation/process/program.h"
#include "foundation/status/display_settings.h"
#include "foundation/text/bytes.h"
#include "foundation/text/checksums.h"
#include "foundation/text/country.h"
#include "startup/config/options.h"
#include "support/temp_dir.h"

namespace qx {
namespace {

using testing::HasSubstr;

// An image laid out by hand, so that the loader is not measured against its own encoder.
class LoadSetupTest : public testing::Test {
 protected:
  static constexpr size_t kMailer = 0x000B;
  static constexpr size_t kTerminal = 0x2D17;

  // The image is left unsealed, so a test has to call Seal or Load before the file is acceptable.
  LoadSetupTest() {
    g_environment = {.SetupFileDirectory = dir_.Path(), .SetupDirectoryFromEnvironment = true};
    image_.Text("KaLu");
    image_.At(0x0005).U16(0x0100);
    image_.At(0x24BE).Text("c:\\qx");
    image_.At(0x2621).Text("$[SYSPATH]in\\");
    PutAddress(0x26F8, {2, 280, 1, 0});
    image_.At(0x2755).Text(" Ann Archer ");
    image_.At(0x2D10).Text("\x02\x1A");
    image_.At(0x2D13).U32(0x94053100);
  }

  void PutAddress(size_t offset, NetAddress address) { address.Encode(image_.At(offset)); }

  // The order matters: the second checksum covers the first 14695 bytes, and the first checksum at
  // offset 7 is among them. Both ranges end at the same place, 11 + 14684 = 14695 = 0x3967, where
  // the second is stored.
  void Seal() {
    image_.At(0x0007).U32(Crc32Of(image_.View().subspan(0x000B, 14684)));
    image_.At(0x3967).U32(Crc32Of(image_.View().first(14695)));
  }
  // The default size ends right behind the second checksum: 14695 + 4 = 14699.
  void Store(size_t size = 14699) { dir_.Write("SETUP.QX", AsText(image_.View().first(size))); }

  // ASSERT_TRUE needs a void function and leaves only this one, so after a failed reading nothing
  // is applied but the calling test goes on.
  void Load() {
    Seal();
    Store();
    const SetupReading reading = ReadSetup();
    ASSERT_TRUE(reading.File) << reading.Problem;
    ApplySetup(*reading.File);
  }

  // Strips the path in front of the message. A text shorter than that prefix, such as an empty
  // one, makes substr throw, so this is for readings that fail.
  std::string Problem() const { return ReadSetup().Problem.substr((dir_.Path() + "SETUP.QX: ").size()); }

  test::TempDir dir_;
  ByteWriter image_{14700};
};

// All the faults are put in at once and then mended one at a time, so the order of the table is
// the order in which the loader makes its checks.
TEST_F(LoadSetupTest, ReportsTheFirstOfSeveralFaults) {
  EXPECT_EQ(Problem(), KesErrorText(KesErrorCode::kFileNotFound));
  image_.At(0x0000).U8('k');
  image_.At(0x0005).U16(0x0101);
  image_.At(0x2D12).U8(1);
  image_.At(0x26FA).U16(0);
  image_.At(0x2755).U8(0);
  // One byte short. The file cannot be read in full, which counts as a read error and not as a
  // rejection of its contents.
  Store(14698);
  EXPECT_EQ(Problem(), KesErrorText(KesErrorCode::kReadError));
  EXPECT_FALSE(ReadSetup().Rejected);

  // Each entry pairs the message expected now with the change that mends its fault and uncovers
  // the next. The integrity message comes twice because there are two checksums: first neither is
  // right, then Seal followed by a zero leaves just the second one wrong. Later changes end with
  // Seal, since altering a byte spoils the checksums again.
  const std::pair<std::string, std::function<void()>> faults[] = {
      {"System file revision level mismatch", [&] { image_.At(0x0005).U16(0x0100); }},
      {"Fingerprint missing or invalid", [&] { image_.At(0x0000).U8('K'); }},
      {"System data integrity violation", [&] { Seal(), image_.At(0x3967).U32(0); }},
      {"System data integrity violation", [&] { Seal(); }},
      {"Invalid qxsetup revision indicator", [&] { image_.At(0x2D12).U8(0), Seal(); }},
      {"Incomplete primary address specified", [&] { image_.At(0x26FA).U16(280), Seal(); }},
      {"Must specify at least one user", [&] { image_.At(0x2755).U8('A'), Seal(); }},
  };
  for (const auto& [message, correct] : faults) {
    Store();
    EXPECT_EQ(Problem(), message);
    EXPECT_TRUE(ReadSetup().Rejected);
    correct();
  }
  // One byte more than needed does no harm.
  Store(14700);
  EXPECT_TRUE(ReadSetup().File);
}

// Most array values are put in a later element, so that a wrong element size would show as well as
// a wrong start.
TEST_F(LoadSetupTest, FindsFieldsAtTheirOffsets) {
  image_.At(kMailer + 0x047).U16(0x8004);
  image_.At(kMailer + 0x049 + 10 * 31).Text("0800,");
  image_.At(kMailer + 0x1BD).U32(0x80000120);
  image_.At(kMailer + 0x1C8).U8(40);
  image_.At(kMailer + 0x1D5 + 4 * 20).Text("CONNECT FAST 16c");  // fills its field
  // Written without At: the 16 characters above fill their field, so the writer already stands at
  // the speed that completes the 20-byte entry.
  image_.U32(19200);
  image_.At(kMailer + 0x2F6 + 2 * 50).Text("AT&F|");
  image_.At(kMailer + 0x3FB).Text("ATD|");
  image_.At(kMailer + 0x4F2).U16(900);
  image_.At(kMailer + 0x54D + 23 * 88 + 61).Text("Last key");
  image_.At(kMailer + 0xD94).U8(0x1E);
  image_.At(kMailer + 0x10FD).Text("c:\\fax");
  image_.At(kMailer + 0x12D1).U32(0x11223344);
  image_.At(0x2750).U32(0x080 | 0x100 | 0x200 | 0x400);
  image_.At(0x2755 + 9 * 45).Text("Tenth");
  image_.At(0x2755 + 9 * 45 + 37).U32(0xCAFE);
  image_.At(0x2CC1).U16(9);
  image_.At(kTerminal + 0x5D2 + 50).Text("sesame");
  image_.At(kTerminal + 0x8C5).Text("ATM0|");
  PutAddress(0x26F8 + 10 * 8, {1, 2, 3, 4});
  // The address table is split in the file. The first part has 11 entries of 8 bytes, ending at
  // 0x26F8 + 88 = 0x2750, and this part carries on at index 11, so its entry 19 becomes
  // AkaTable[30]. The 40000 would not survive a signed 16-bit read.
  PutAddress(0x360D + 19 * 8, {5, 6, 40000, 8});
  Load();

  EXPECT_EQ(g_log_settings.LogLevelMask, 0x8004);
  EXPECT_EQ(g_mailer.Modem.DialTexts[10], "0800,");
  EXPECT_EQ(g_mailer.Options,
            MailerOption::kHumanCallersOnly | MailerOption::kLockedPortSpeed | MailerOption::kBusyByDtr);
  EXPECT_EQ(g_mailer.MailErrorlevel, 40);
  EXPECT_EQ(g_mailer.Modem.Responses.FixedConnects[4].Text, "CONNECT FAST 16c");
  EXPECT_EQ(g_mailer.Modem.Responses.FixedConnects[4].Speed, 19200);
  EXPECT_EQ(g_mailer.Modem.InitStrings[2], "AT&F|");
  // The bar is turned into a carriage return here, while the init strings and the terminal's modem
  // string keep theirs.
  EXPECT_EQ(g_system.DialPrefix, "ATD\r");
  EXPECT_EQ(g_mailer.Requests.MaxRequestKBytes, 900);
  EXPECT_EQ(g_mailer.UserKeys[23].Label, "Last key");
  EXPECT_EQ(g_window_style.Colours.Text, 0x1E);
  EXPECT_EQ(g_directories.Fax, "C:\\FAX\\");
  EXPECT_EQ(g_mailer.ServerPassword.Second, 0x11223344);
  EXPECT_EQ(g_country.DateFormat, DateOrder::kDayMonthYear);
  EXPECT_FALSE(g_country.Clock24Hours);
  EXPECT_EQ(g_system.ConfiguredUsers[9].PasswordCrc, 0xCAFE);
  // The fax user is a zero-based index: 9 selects the tenth user.
  EXPECT_EQ(g_system.FaxRecipientName, "Tenth");
  EXPECT_EQ(g_terminal_config.DefaultProfile.Password, "sesame");
  EXPECT_EQ(g_terminal_config.SecondModemString, "ATM0|");
  EXPECT_EQ(g_system.AkaTable[10], (NetAddress{1, 2, 3, 4}));
  EXPECT_EQ(g_system.AkaTable[30], (NetAddress{5, 6, 40000, 8}));
  EXPECT_EQ(g_display.TitleText, "Tolvarend/2 2.26 - 2:280/1");
}

TEST_F(LoadSetupTest, NamesAreReadAsFarAsTheirReaderTakesThem) {
  // 3 + 63 + 4 gives 70 characters. The default reading cuts the log and template names at 64 but
  // keeps 70 of the pass-on name; kWhole keeps 70 in each.
  const std::string name71 = "c:\\" + std::string(63, 'n') + ".log";
  image_.At(kMailer).Text(name71);
  image_.At(kMailer + 0x506).Text(name71);
  image_.At(kMailer + 0x4A7).Text(name71);
  image_.At(0x2755 + 45).Text(std::string(31, 'u'));
  Seal();
  Store();
  const SetupReading mailer = ReadSetup();
  const SetupReading manager = ReadSetup(NameFields::kWhole);
  ASSERT_TRUE(mailer.File && manager.File);
  EXPECT_EQ(mailer.File->Mailer.LogFile, name71.substr(0, 64));
  EXPECT_EQ(mailer.File->Mailer.Bbs.PassOnFile, name71.substr(0, 70));
  EXPECT_EQ(mailer.File->Mailer.Requests.FailureTemplateFile, name71.substr(0, 64));
  for (const std::string& name : {manager.File->Mailer.LogFile, manager.File->Mailer.Bbs.PassOnFile,
                                  manager.File->Mailer.Requests.FailureTemplateFile}) {
    EXPECT_EQ(name, name71);
  }
  EXPECT_EQ(mailer.File->System.ConfiguredUsers[1].Name, std::string(30, 'u'));
}

TEST_F(LoadSetupTest, CompletesWhatIsLeftOutOrOutOfRange) {
  // Has to be set before Load, which expands the variable. The 30 characters are then cut to the
  // 27 that the domain keeps.
  setenv("LONGDOMAIN", "123456789012345678901234567890", 1);
  image_.At(0x254C).Text(".\\");
  image_.At(0x2997 + 4).Text("$[LONGDOMAIN]");
  image_.At(0x2C8B).I32(128001);
  image_.At(kMailer + 0x1D1).U16(96);
  image_.At(0x2CC1).I16(-1);
  image_.At(kMailer + 0x406).Text("ATA|");
  image_.At(kMailer + 0xE3C + 39).Text("\x02\x1F");
  image_.At(kMailer + 0xE3C + 41 + 39).Text("\x02\x1E");
  image_.At(kMailer + 0xE3C + 82 + 39).Text("\x01\x1F");
  image_.At(kMailer + 0x1BD).U32(0x40200000);
  g_options.AutoVideo = true;
  Load();

  // Directories left out of the file fall back to the system directory, or to the inbound one for
  // those below. The outbound directory has no such fallback and stays empty.
  EXPECT_THAT((std::array{g_directories.System, g_directories.Semaphore, g_directories.Work, g_directories.Nodelist}),
              testing::Each("C:\\QX\\"));
  EXPECT_THAT(
      (std::array{g_directories.Inbound, g_directories.CurrentInbound, g_directories.SecureInbound, g_directories.Fax}),
      testing::Each("C:\\QX\\IN\\"));
  EXPECT_EQ(g_directories.Outbound, "");
  EXPECT_EQ(g_system.ZoneDomainTable[0].Domain, "123456789012345678901234567");
  // The 128001 in the file is replaced by 9600, not lowered to a limit.
  EXPECT_EQ(g_system.MaxLineSpeed, 9600);
  EXPECT_EQ(g_system.SemaphorePollTenths(), 200);
  EXPECT_EQ(g_system.SysopName, "Ann Archer");
  EXPECT_EQ(g_system.FaxUser, 0);
  EXPECT_EQ(g_mailer.Modem.FirstAnswerString, "ATA|");
  EXPECT_EQ(g_mailer.HistoryDays, 2);
  // Entries are 41 bytes with the level last. Level 31 behind a 2 is kept; 30 behind a 2 and 31
  // behind a 1 both read as 0.
  EXPECT_EQ(g_mailer.ExternalMail[0].Level, 31);
  EXPECT_EQ(g_mailer.ExternalMail[1].Level, 0);
  EXPECT_EQ(g_mailer.ExternalMail[2].Level, 0);
  EXPECT_EQ(g_mailer.Options, MailerOption::kKeepVideoMode);
}

TEST_F(LoadSetupTest, RepairsAFileWithoutTheUserFormatMarker) {
  // Without the marker the sysop name is kept to 29 characters, the BBS name comes from 0x0506
  // instead of 0x35EF, and the second part of the address table is ignored.
  image_.At(0x2D13).U32(0);
  image_.At(0x2755).Text(std::string(37, 'n'));
  image_.At(0x0506).Text("Old BBS");
  image_.At(0x35EF).Text("New BBS");
  PutAddress(0x360D, {5, 6, 7, 8});
  Load();
  EXPECT_EQ(g_system.SysopName, std::string(29, 'n'));
  EXPECT_EQ(g_system.BbsName, "Old BBS");
  EXPECT_EQ(g_system.AkaTable[11], NetAddress{});
}

TEST_F(LoadSetupTest, AFailedReloadIsLoggedAndChangesNothing) {
  image_.At(kMailer).Text(dir_.Path("log"));
  image_.At(kMailer + 0x047).U16(kLogEverything);
  image_.At(kMailer + 0x1C8).U8(40);
  Load();
  // The log must be open before the reload, as the message is looked for in its file.
  OpenLog(false);

  // Changed after Load sealed the image and stored without a new Seal, so the checksums no longer
  // match.
  image_.At(kMailer + 0x1C8).U8(50);
  image_.At(0x24BE).Text("d:");
  Store();
  ReloadSetup();
  EXPECT_THAT(dir_.Read("log"), HasSubstr("SETUP.QX: System data integrity violation\r\n"));
  EXPECT_EQ(g_mailer.MailErrorlevel, 40);
  EXPECT_EQ(g_directories.System, "C:\\QX\\");

  Seal();
  Store();
  // The file is good now, but loading the terminal setup leaves the mailer's settings alone; the
  // full reload takes the 50.
  LoadTerminalSetup();
  EXPECT_EQ(g_mailer.MailErrorlevel, 40);
  ReloadSetup();
  EXPECT_EQ(g_mailer.MailErrorlevel, 50);
}

}  // namespace
}  // namespace qx
