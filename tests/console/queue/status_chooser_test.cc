/*
 * Checks which flags ChooseQueueStatus returns for typed hot letters, Space, a mouse click and a
 * cancel. Input is queued first, since the call waits until the dialog is closed.
 */
#include "console/queue/status_chooser.h"

#include <gtest/gtest.h>

#include "foundation/input/keyboard.h"
#include "support/screen_checks.h"

namespace qx {
namespace {

using enum FileQueueStatus;
using StatusChooserTest = test::ConsoleTest;

TEST_F(StatusChooserTest, HotLettersToggleAndExcludeEachOther) {
  // Choices that exclude each other replace one another: "ce!" switches kCrash off, sets erasing,
  // then swaps it for kKfsNow. A first n strips the choices but keeps kFile and kAfter; in "nhn"
  // the second n brings back the starting flags and drops the hold. Letters of choices that are
  // not offered do nothing.
  const struct {
    Flags<FileQueueStatus> Before;
    StatusChoices Choices;
    const char* Typed;
    Flags<FileQueueStatus> After;
  } cases[] = {
      {kFile | kHold | kOurCallsOnly, StatusChoices::kAll, "c", kFile | kCrash},
      {kCrash, StatusChoices::kAll, "i", kImm},
      {kImm, StatusChoices::kAll, "hpl", kHold | kOurCallsOnly | kLock},
      {kCrash, StatusChoices::kAll, "ce!", kKfsNow},
      {kFile | kAfter | kLock | kImm | kKfs, StatusChoices::kAll, "n", kFile | kAfter},
      {kLock | kImm, StatusChoices::kAll, "nhn", kLock | kImm},
      {kKfs, StatusChoices::kNoErase, "e!h", kKfs | kHold},
      {kCrash, StatusChoices::kPriorityOnly, "hlni", kImm},
  };
  for (const auto& c : cases) {
    operator_.Type(c.Typed).Press(Key::kEnter);
    EXPECT_EQ(ChooseQueueStatus(c.Before, c.Choices), c.After) << c.Typed;
  }
}

TEST_F(StatusChooserTest, SpaceAndAClickToggleAndAltQCancels) {
  operator_.Press(Key::kDown).Press(Key::kSpace).Sees("\xFE Immediate priority                  (I)");
  // The click lands on the lock choice, and F10 accepts both.
  operator_.Click(CentreColumn(), CentreRow()).Press(Key::kF10);
  EXPECT_EQ(ChooseQueueStatus({}, StatusChoices::kAll), kImm | kLock);

  operator_.Type("c").Press(Key::kAltQ);
  EXPECT_EQ(ChooseQueueStatus({}, StatusChoices::kAll), std::nullopt);
  // Alt-Q cancels and is still there for the caller to read.
  EXPECT_EQ(PollKey(), Key::kAltQ);
}

}  // namespace
}  // namespace qx
