/*
 * Checks that opening the database for the nodelist manager reports the right reason for a
 * failure, and that the error dialog can show a code it does not know. WhyNot opens and closes the
 * database in one step, so the tests can damage the files between calls.
 */
#include "nodelist_manager/database/manager_database.h"

#include "foundation/dialogs/search_pick_list.h"
#include "nodelist_manager/compile/compile_fixture.h"
#include "platform/keyboard.h"
#include "support/fake_clock.h"
#include "support/operator.h"

namespace qx {
namespace {

class ManagerDatabaseTest : public test::CompileFixture {
 protected:
  static std::string WhyNot(TaAccess access = TaAccess::kRead) {
    const std::optional<NodelistDbError> error = OpenNodelistDatabase(access);
    EXPECT_EQ(g_nodelist.NodelistOpen, !error);
    // Closing must also succeed after a failed open, whatever had been opened by then.
    EXPECT_TRUE(CloseNodelistDatabase());
    return error ? NodelistDbErrorText(*error) : "";
  }
};

TEST_F(ManagerDatabaseTest, SaysWhyItCannotBeOpened) {
  EXPECT_EQ(WhyNot(), "Nodelist index (NODELIST.QXX) is missing");
  ASSERT_EQ(Compile(), 0);
  const auto compiled = DatabaseFiles();
  EXPECT_EQ(WhyNot(TaAccess::kWrite), "");
  EXPECT_TRUE(DatabaseFiles() == compiled);
  {
    KesFile mailer;
    ASSERT_TRUE(KesFileOpen(dir_.Path("USERLIST.QXX"), kReadDenyWrite, mailer));
    EXPECT_EQ(WhyNot(), "");
    // The mailer's handle denies writing to others, so reading is still possible but write access
    // is not.
    EXPECT_EQ(WhyNot(TaAccess::kWrite), KesErrorText(KesErrorCode::kSharingViolation));
  }
  // From here the damage adds up and is not repaired. Each new fault is reported in place of the
  // earlier ones, which fixes the order of the checks: index revision, raw nodelist, phone data,
  // then the user index.
  dir_.Write("USERLIST.QXX", "");
  EXPECT_EQ(WhyNot(), "Index file created with different size keys");
  dir_.Remove("PHONE.QXA");
  EXPECT_EQ(WhyNot(), "Unable to open phone number database (PHONE.QXA)");
  dir_.Remove("NODELIST.001");
  EXPECT_EQ(WhyNot(), "Unable to open raw nodelist");
  dir_.Write("NODELIST.QXX", dir_.Read("NODELIST.QXX").substr(0, 300));
  EXPECT_EQ(WhyNot(), "Invalid revision in nodelist database");
}

TEST_F(ManagerDatabaseTest, TheErrorDialogWaitsForTheOperator) {
  SimulateKeyboard(true);
  SetupPickCommands(MouseUse::kOff);
  test::FakeClock clock;
  test::Operator user(clock);
  user.Sees("Nodelist Database").Sees("Unknown nodelist database error (EC=7)").Sees("Cancel").Press(Key::kEsc);
  ShowNodelistDbError({static_cast<NodelistDbCode>(7)});
  EXPECT_TRUE(user.Done());
}

}  // namespace
}  // namespace qx
