// The directory's file, its list and the entry editor, worked by keys.
#include "terminal/store/phone_directory.h"

#include <filesystem>

#include "foundation/files/file_ops.h"
#include "foundation/files/kes_file.h"
#include "foundation/input/keyboard.h"
#include "foundation/text/strings.h"
#include "line/port/port.h"
#include "startup/config/mailer_setup.h"
#include "support/file_faults.h"
#include "support/test_nodelist.h"
#include "terminal/dial/directory_screen.h"
#include "terminal/store/entry_editor.h"
#include "terminal/store/macro_sets.h"
#include "terminal/terminal_fixture.h"

namespace qx::test {
namespace {

using namespace std::string_literals;
using enum Key;
using testing::ElementsAre;
using testing::IsEmpty;

std::string Field(std::string_view text, int capacity) {
  return static_cast<char>(text.size()) + PadRight(text, capacity, '\0');
}

class PhoneDirectoryTest : public TerminalTest {
 protected:
  void Store(const std::vector<PhoneDirEntry>& entries, std::string_view tail = {}) const {
    ByteWriter out;
    for (const PhoneDirEntry& entry : entries) entry.Encode(out);
    out.Text(tail);
    directory_.Write("TERMPHON.QX", AsText(out.View()));
  }

  std::string File() const { return directory_.Read("TERMPHON.QX"); }

  // Name and number of every entry of the file, with a star when it is queued.
  std::vector<std::string> Stored() {
    PhoneDirectory directory(queue_);
    EXPECT_TRUE(directory.Load());
    std::vector<std::string> lines;
    for (int i = 0; i < directory.Count(); ++i) {
      const PhoneDirectory::Line& line = directory.At(i);
      lines.push_back(line.Entry.Name + line.Entry.Number + (line.Queued ? "*" : ""));
    }
    return lines;
  }

  PhoneQueueSet queue_;
};

TEST_F(PhoneDirectoryTest, AnEntryMadeByKeysGivesAnExactRecordInAPrivateFile) {
  g_mailer.Modem.SpeedCode = 19;
  g_terminal_config.DefaultProfile.Name = "Ann";
  directory_.Write("TERMKEYS.QX", std::string(2 * KeyMacroSet::kSize, '\0'));
  directory_.Write("TERMPROF.QX", std::string(3 * TerminalProfile::kSize, '\0'));
  operator_.Sees("Offline").Press(kIns).Type("\rThe Board\r").Press(kDown).Type("\r555-12\r");
  operator_.Press(kDown).Type("\rsesame").Sees("sesame").Press(kEnter).Sees("Password     \xFE\xFE\xFE\xFE\xFE\xFE ");
  operator_.Press(kDown).Type("\rlog*in\r");
  // Every setting one step on.
  for (int field = 0; field < 12; ++field) operator_.Press(kDown).Press(kEnter);
  operator_.Press(kDown).Press(kEnter).Sees("Macro set selection").Press(kRight).Press(kEnter);
  operator_.Press(kDown).Press(kEnter).Sees("Profile management").Press(kEnd).Press(kEnter).Press(kF10);
  operator_.Sees("The Board                      (Script) LOGIN         38400 ANSI  Xmodem  L  ").Press(kEsc);
  RunPhoneDirectory(queue_);

  EXPECT_EQ(File(), Field("The Board", 30) + Field("555-12", 34) + Field("sesame", 16) + "\x00\x96"s + "\xFC\0\0\0"s +
                        "\x01\x01\x07\x02\x02" + "\x01\0\x03\0"s + Field("LOGIN", 8));
  using std::filesystem::perms;
  EXPECT_EQ(std::filesystem::status(directory_.Path("TERMPHON.QX")).permissions(),
            perms::owner_read | perms::owner_write);
  EXPECT_EQ(g_terminal.MacroSetNumber, kBuiltInMacroSet);
  EXPECT_EQ(g_terminal.CurrentProfile, kDefaultProfile);
}

TEST_F(PhoneDirectoryTest, EntriesAddedOrCopiedWithoutAChangeAreSaved) {
  operator_.Press(kF4).Press(kF10).Press(kSpace).Press(kDel).Press(kEnter).Press(kIns).Press(kF10).Press(kEsc);
  RunPhoneDirectory(queue_);
  EXPECT_EQ(ErrorBeeps(), 2);
  EXPECT_EQ(File().size(), PhoneDirEntry::kSize);

  operator_.Press(kF10, 2).Press(kF10).Press(kAltQ);
  RunPhoneDirectory(queue_);
  EXPECT_EQ(File().size(), 2 * PhoneDirEntry::kSize);
  EXPECT_EQ(PeekKeyWord(), kAltQ);
}

TEST_F(PhoneDirectoryTest, SortingAndPurgingKeepTheQueueUntilAnotherTaskChangesTheFile) {
  Store({{"abcd", "1"}, {"Zed", "1"}, {"ABC", "9"}, {"gone"}, {.Name = "abc", .Script = "5"}, {"\x8Ex"}, {"abc", "2"}});
  operator_.Press(kDown).Press(kSpace, 3).Type("g").Press(kDel).Press(kF8).Press(kEsc);
  RunPhoneDirectory(queue_);
  EXPECT_THAT(Stored(), ElementsAre("abc2", "abc", "ABC9*", "abcd1", "Zed1*", "\x8Ex"));

  KesTouchFile(directory_.Path("TERMPHON.QX"));
  EXPECT_THAT(Stored(), testing::Each(testing::Not(testing::EndsWith("*"))));
}

TEST_F(PhoneDirectoryTest, AFailedSaveLosesNeitherTheFileNorTheChanges) {
  Store({{"c"}, {"b"}, {"a"}});
  const std::string before = File();
  std::optional<FileFaults> faults(std::in_place);
  faults->Fail(FileOperation::kWrite, "TERMPHON", KesErrorCode::kDiskFull);
  operator_.Press(kDel).Press(kEsc).Sees("Unable to save phone directory").Sees(KesErrorText(KesErrorCode::kDiskFull));
  operator_.Type("r").Press(kEsc).Sees("Zmodem     \xFE").Then([&] { EXPECT_EQ(File(), before); });
  operator_.Press(kEsc).Then([&] { faults.reset(); }).Type("r");
  RunPhoneDirectory(queue_);
  EXPECT_THAT(Stored(), ElementsAre("b", "a"));

  // Discarding the sorted order must not leave the queue pointing at other entries.
  KesFile held;
  ASSERT_TRUE(KesFileOpen(directory_.Path("TERMPHON.QX"), kReadDenyWrite, held));
  operator_.Press(kSpace).Press(kEsc).Press(kF8).Type("d").Press(kEsc);
  RunPhoneDirectory(queue_);
  RunPhoneDirectory(queue_);
  EXPECT_THAT(Stored(), ElementsAre("b*", "a"));
  EXPECT_THAT(directory_.List(), ElementsAre("QXALIVE.0", "TERMPHON.QX", "log"));
}

TEST_F(PhoneDirectoryTest, TwoHundredEntriesAreTheLimit) {
  Store(std::vector<PhoneDirEntry>(200, {"x"}), "part of a record");
  operator_.Press(kIns).Sees("Maximum number of entries exceeded").Press(kEnter);
  operator_.Press(kF10).Sees("Maximum number of entries exceeded").Press(kEnter);
  operator_.Press(kF4).Sees(" Edit ").Press(kEsc);
  SetCarrier(true);
  operator_.Sees("Online").Press(kEnter).Sees("You are already connected").Press(kEsc, 2);
  RunPhoneDirectory(queue_);

  Store(std::vector<PhoneDirEntry>(201));
  operator_.Sees(KesErrorText(KesErrorCode::kOutOfMemory)).Press(kEsc);
  RunPhoneDirectory(queue_);
}

TEST_F(PhoneDirectoryTest, ARecordOfGarbageGivesUsableSettings) {
  const Bytes bytes(PhoneDirEntry::kSize, 0xFF);
  ByteReader in(bytes);
  const PhoneDirEntry entry = PhoneDirEntry::Decode(in);
  EXPECT_EQ(entry, (PhoneDirEntry{.Name = std::string(30, '\xFF'),
                                  .Number = std::string(34, '\xFF'),
                                  .Password = std::string(16, '\xFF'),
                                  .Speed = 0xFFFF,
                                  .Options = Flags<EntryOption>::FromBits(0x7FFFFFFD),
                                  .Profile = 0xFFFF,
                                  .Script = std::string(8, '\xFF')}));
}

TEST_F(PhoneDirectoryTest, TheEditorRefusesWhatTheConfigurationDoesNotAllow) {
  g_mailer.Options.Set(MailerOption::kLockedPortSpeed);
  operator_.Press(kF9).Sees("BPS          Fixed").Press(kDown, 4).Press(kEnter).Sees("Data bits    7");
  operator_.Press(kEnd).Press(kEnter).Sees("Nodelist not available").Press(kEsc);
  operator_.Press(kUp, 2).Press(kEnter).Sees("No keyboard macro sets defined").Press(kEsc);
  operator_.Press(kUp).Press(kEnter).Sees("No default profile defined").Press(kEsc).Sees("IEMSI        Off");
  operator_.Press(kF8).Press(kF10);
  const PhoneDirEntry entry = EditPhoneEntry("Edit", {"old", "1"}).value();
  EXPECT_THAT(entry.Name + entry.Number, IsEmpty());
  EXPECT_EQ(entry.Speed, 9600);
  EXPECT_THAT(entry.Password, testing::MatchesRegex("[0-9A-Z]{8}"));
}

TEST_F(PhoneDirectoryTest, AnImportTakesANodeAndAScriptThatFitsTheField) {
  OpenTestNodelist(directory_.Path());
  directory_.Write("LOGIN.SCR", "");
  g_mailer.Modem.SpeedCode = 19;
  operator_.Press(kEnd).Press(kEnter).Type("2:280/2\rlogin\r").Sees("Bravo Station").Press(kF10);
  EXPECT_EQ(EditPhoneEntry("New", {.Password = "kept"}),
            (PhoneDirEntry{
                .Name = "Bravo Station", .Number = "5552", .Password = "kept", .Speed = 19200, .Script = "LOGIN"}));
}

TEST_F(PhoneDirectoryTest, AConnectedEntryChoosesThePassword) {
  g_terminal_config.DefaultProfile.Password = "nineteen characters";
  const struct {
    std::string Own;
    Flags<EntryOption> Options;
    std::string Expected;
  } cases[] = {{"own", {}, "own"}, {"", {}, "nineteen charact"}, {"", EntryOption::kIemsiOff, ""}};
  for (const auto& c : cases) {
    ApplyPhoneEntry({.Password = c.Own, .Options = c.Options});
    EXPECT_EQ(g_terminal.ProfilePassword, c.Expected);
    EXPECT_EQ(TerminalHas(TerminalFlag::kInteractiveEmsi), c.Options.Empty());
  }
}

}  // namespace
}  // namespace qx::test
