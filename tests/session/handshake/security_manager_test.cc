/*
 * Checks how the password file is matched to the remote's addresses and how the session's facts
 * are written out for others to read. LoadForRemote() takes g_call.RemoteAkas, so these must be
 * set first, and CheckPasswords() then compares g_call.Remote.Password with the records it loaded.
 * Both halves build their files byte by byte to pin the layout.
 */
#include "session/handshake/security_manager.h"

#include <sys/stat.h>

#include "session/handshake/remote_info_file.h"
#include "session/session_fixture.h"

namespace qx::test {
namespace {

using namespace std::string_literals;
using testing::ElementsAre;

TEST(SecurityManager, ReadsTheActiveRecordsOfTheRemotesAddresses) {
  MailFolder folder;
  const std::string alpha = "\x02\0\x18\x01\x01\0\0\0"s;
  const std::string bravo = "\x02\0\x18\x01\x02\0\0\0"s;
  // A record is 18 bytes: 8 of address, 9 of password, 1 of flags. Bit 1 marks it active, and of
  // two active records for one address the later wins. The empty records put bravo far into the
  // file.
  folder.Write("SYS/PASSWORD.QX", alpha + "older\0\0\0\0\x01"s + alpha + "12345678X\x03"s + alpha + "inactive\0\x08"s +
                                      std::string(size_t{18} * 300, '\0') + bravo + "abc  \0\0\0\0\x05"s);
  SecurityManager manager;

  g_call.RemoteAkas = {{kAlpha}};
  ASSERT_TRUE(manager.LoadForRemote());
  EXPECT_EQ(manager.FirstPassword(), "12345678");
  EXPECT_TRUE(g_session.TimeSourceRemote);

  g_call.RemoteAkas = {{{2, 280, 3, 0}}, {kBravo}};
  ASSERT_TRUE(manager.LoadForRemote());
  // The first address has no record, but a later one may still supply the password.
  EXPECT_EQ(manager.FirstPassword(), "");
  EXPECT_EQ(manager.GetPassword(), "abc");
  EXPECT_FALSE(g_session.TimeSourceRemote);

  g_call.Remote.Password = "ABC";
  const std::optional<PasswordVerdict> verdict = manager.CheckPasswords();
  ASSERT_TRUE(verdict);
  EXPECT_TRUE(verdict->Secure && verdict->Options.Has(PasswordFlag::kNoRequests));
  // A password sent for an unprotected address is noted, not refused.
  EXPECT_THAT(folder.TakeLog(), ElementsAre("# Unexpected password from 2:280/3"));
}

TEST(SecurityManager, AMissingFileProtectsNobodyAndADamagedOneAdmitsNobody) {
  MailFolder folder;
  g_call.RemoteAkas = {{kAlpha}};
  SecurityManager manager;
  ASSERT_TRUE(manager.LoadForRemote());
  EXPECT_FALSE(manager.CheckPasswords().value().Secure);
  EXPECT_THAT(folder.TakeLog(), testing::IsEmpty());

  // Two records and one stray byte, so the last record is cut short.
  folder.Write("SYS/PASSWORD.QX", std::string(37, '\0'));
  EXPECT_FALSE(manager.LoadForRemote());
  EXPECT_THAT(folder.TakeLog(), ElementsAre(testing::EndsWith("PASSWORD.QX: Read error")));
}

TEST(RemoteInfoFile, HasItsFixedLayoutAndIsPrivateToTheSession) {
  MailFolder folder;
  folder.Write("SYS/QXREMINF.TMP", "left by a crash");
  g_call.Remote = {"Name", "Sysop", "Town", "555", "@net", 9600, "CM", kAlpha, 0x01020304, "0100", "Tag", "pass"};
  g_call.RemoteAkas = {{kAlpha}, {kBravo, true}};
  ASSERT_TRUE(WriteRemoteInfoFile());
  g_call.Remote = {};
  // The second call must leave the file as it was, or the emptied Remote would show below.
  ASSERT_TRUE(WriteRemoteInfoFile());

  // 392 bytes of fixed fields and room for 100 addresses of 9 bytes each.
  std::string expected(1292, '\0');
  // Strings start with their length. An octal escape ends after three digits, so "\0040100" is a 4
  // followed by 0100.
  const std::pair<size_t, std::string> fields[] = {
      {0, "\4Name"},     {81, "\5Sysop"},
      {162, "\4Town"},   {203, "\003555"},
      {230, "\4@net"},   {260, "\x80\x25"},
      {264, "\2CM"},     {316, "\2\0\x18\1\1"s},
      {328, "\4\3\2\1"}, {332, "\0040100"},
      {338, "\3Tag"},    {370, "\4pass"},
      {388, "\2"},       {392, "\2\0\x18\1\1\0\0\0\0\2\0\x18\1\2\0\0\0\1"s},
  };
  for (const auto& [offset, bytes] : fields) expected.replace(offset, bytes.size(), bytes);
  EXPECT_EQ(folder.Read("SYS/QXREMINF.TMP"), expected);

  struct stat status {};
  ASSERT_EQ(stat(folder.Path("SYS/QXREMINF.TMP").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600);

  EraseRemoteInfoFile();
  EXPECT_FALSE(folder.Exists("SYS/QXREMINF.TMP"));
  EXPECT_EQ(RemoteInfoFileName(), "");
}

}  // namespace
}  // namespace qx::test
