/*
 * Looks up names in a small NAMES.QX, whose lines hold a key, a name, an address and further text.
 * A key that fits one entry gives it at once; otherwise the operator picks from a list.
 */
#include "line/address/name_macros.h"

#include "foundation/files/kes_file.h"
#include "line/address/address_dialog.h"
#include "line/address/address_fixture.h"

namespace qx {
namespace {

class NameMacrosTest : public test::AddressFixture {
 protected:
  NameMacrosTest() {
    // Each line is a case of its own: a comment, blanks around the commas, a field too many, no
    // key, no name, two gateways, and a key of 16 letters.
    dir_.Write("NAMES.QX",
               "; Friends\r\njohn , John Doe , 11 , more, ignored\r\njo,Jo March,1:100/1\r\n,No Name,.5\r\n"
               "gap,,2:280/2\r\nmy-gate,@gate/?,10\r\nnet,@/?,10\r\nsixteen_letters_,Long,3\r\n");
  }

  static std::string Search(std::string_view typed) {
    const std::optional<NameMacroEntry> entry = NameMacroSearch(typed, {.ManualEntry = true});
    return entry ? entry->NameText + '|' + AddressToText(entry->Address) + '|' + entry->FurtherText : "none";
  }
};

TEST_F(NameMacrosTest, AUniqueNameNeedsNoList) {
  EXPECT_EQ(Search("*JOHN"), "John Doe|2:280/11|more");
  // Without a name, the address is returned as text in its place, and the address itself stays
  // 0:0/0.
  EXPECT_EQ(Search("*gap"), "2:280/2|0:0/0|");
  EXPECT_EQ(Search("*<empty>"), "No Name|2:280/1.5|");
  EXPECT_EQ(Search("*sixteen_letters_"), "Long|2:280/3|");
  Enters("*john");
  EXPECT_EQ(test::TextOf(AddressDialog("Poll").Run()), "2:280/11");
}

TEST_F(NameMacrosTest, AnyOtherIsPickedFromTheList) {
  // "*jo" fits john as well as jo, so the list opens although one key is an exact match.
  operator_.Sees(" Name Macros ").Sees("Esc-Abort \xC4").Press(Key::kEnter);
  EXPECT_EQ(Search("*jo"), "Jo March|1:100/1|");
  operator_.Press(Key::kTab).Press(Key::kBackspace, 2).Press(Key::kTab).Sees("Behind The Hub").Press(Key::kEsc);
  Enters("");
  EXPECT_EQ(Search("*jo"), "John Doe|2:280/11|more");
  Enters("1:");
  EXPECT_EQ(Search("*"), "Jo March|1:100/1|");
  operator_.Press(Key::kF2);
  // F2 hands back what was typed, star included, with no address.
  EXPECT_EQ(Search("*who"), "*who|0:0/0|");
}

TEST_F(NameMacrosTest, AGatewayAsksForTheRecipient) {
  // Esc at the recipient leads back to the list, where Enter asks once more.
  Enters("myg").Sees("Internet Recipient").Press(Key::kEsc).Press(Key::kEnter);
  Enters("a@b.c");
  EXPECT_EQ(Search("*"), "@gate/a@b.c|2:280/10|");
  Enters("a@b.c");
  // The recipient takes the place of the question mark. In "@/?" nothing stands before the slash,
  // and the slash goes too.
  EXPECT_EQ(Search("*net"), "@a@b.c|2:280/10|");
}

TEST_F(NameMacrosTest, OnlyAFileThatCannotBeReadIsReported) {
  KesFile held;
  ASSERT_TRUE(KesFileOpen(dir_.Path("NAMES.QX"), kUpdateDenyAll, held));
  operator_.Sees(KesErrorText(KesErrorCode::kSharingViolation)).Press(Key::kEsc);
  EXPECT_EQ(Search("*john"), "none");
  // A missing file means that there are no macros: no message is expected, and none is in the
  // script.
  dir_.Remove("NAMES.QX");
  EXPECT_EQ(Search("*john"), "none");
}

}  // namespace
}  // namespace qx
