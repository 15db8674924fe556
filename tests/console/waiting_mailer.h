#pragma once

#include <string>

#include "foundation/input/key_wait.h"
#include "foundation/status/loop_state.h"
#include "foundation/status/main_screen.h"
#include "line/port/port.h"
#include "line/watch/external_semaphores.h"
#include "support/mail_folder.h"
#include "support/screen_checks.h"
#include "support/test_line.h"
#include "support/test_nodelist.h"

namespace qx::test {

// A mailer between calls, without its main loop: main screen, port, log, nodelist and an operator.
class WaitingMailerTest : public ConsoleTest {
 protected:
  WaitingMailerTest() {
    OpenTestNodelist(folder_.MakeDir("NODES"));
    g_port_data_waiting_hook.Wire(ComCharReady);
    g_refresh_flag_words.Wire([] {});
    g_discard_outbound_hook.Wire([] {});
    DrawMainScreen();
    CheckExternalSemaphores({.RecordOnly = true});
    g_pending.OutboundScanPending = false;
  }

  MailFolder folder_;
  TestLine line_{TestLine::Start::kOnHook};
};

}  // namespace qx::test
