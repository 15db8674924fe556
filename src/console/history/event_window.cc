#include "console/history/event_window.h"

#include <string>
#include <string_view>

#include "console/dialogs/console_screen.h"
#include "foundation/dialogs/dialog_profile.h"
#include "foundation/input/key_wait.h"
#include "foundation/input/keyboard.h"
#include "foundation/process/scoped.h"
#include "foundation/status/call_state.h"
#include "foundation/status/clock_display.h"
#include "foundation/status/event_state.h"
#include "foundation/text/strings.h"
#include "foundation/time/time_text.h"
#include "startup/config/mailer_setup.h"
#include "startup/event_settings.h"
#include "toolkit/window.h"

namespace qx {
namespace {

constexpr int kWidth = 45;
constexpr int kHeight = 18;

// Writes labels with their values, one below the other.
class PageWriter {
 public:
  PageWriter(const Pane& pane, int first_row, int value_column)
      : pane_(pane), row_(first_row), value_column_(value_column) {
    pane.Clear();
  }

  void Add(std::string_view label, std::string_view value) {
    pane_.Write(2, row_, label);
    pane_.Write(value_column_, row_++, value, pane_.Colours().Highlight());
  }
  void Add(std::string_view label, EventFlag flag) { Add(label, OnOffText(g_events.Has(flag))); }

 private:
  const Pane& pane_;
  int row_;
  int value_column_;
};

std::string DaysText(Flags<EventDay> days) {
  if (days.Has(EventDay::kEveryDay)) return "All";
  std::string text;
  for (int day = 0; day < kDaysPerWeek; ++day) {
    // The bits begin with Monday, the names with Sunday.
    if (days.Has(static_cast<EventDay>(1 << day))) text += std::string(DayName((day + 1) % kDaysPerWeek)) + ' ';
  }
  return text;
}

std::string OwnOrDefault(int own, int configured) {
  return own != 0 ? std::to_string(own) : "Default (" + std::to_string(configured) + ")";
}

void ShowRecordPage(Window& window) {
  const EventRecord& event = g_events.Record;
  PageWriter page(window, 5, 18);
  page.Add("Tag", {&event.Tag, 1});
  page.Add("Days", DaysText(event.Days));
  page.Add("Modifier", {&event.Modifier, 1});
  page.Add("Start time", FormatClockTime(event.StartHour, event.StartMinute));
  page.Add("Duration", FormatClockTime(event.DurationHours, event.DurationMinutes, g_country.TimeSeparator,
                                       /*clock_24_hours=*/true));
  page.Add("Errorlevel", OwnOrDefault(event.Errorlevel, g_mailer.MailErrorlevel));
  page.Add("MinCost", std::to_string(event.MinCost));
  page.Add("MaxCost", event.MaxCost == EventRecord::kNoCostLimit ? "None" : std::to_string(event.MaxCost));
  page.Add("Retry delay", OwnOrDefault(event.RetryDelay, g_mailer.RetryDelaySeconds));
  page.Add("Busy retries", OwnOrDefault(event.BusyRetries, g_mailer.BusyRetries));
  window.SetFooter("PgDn");
}

void ShowFlagPage(Window& window) {
  using enum EventFlag;
  PageWriter page(window, 1, 42);
  page.Add("Allow users during event", kAllowUsers);
  page.Add("Exit when mail is received", kExitOnMail);
  page.Add("High priority (Crash/IMM) mail only", kHighPriorityOnly);
  page.Add("Allow file requests", kAllowRequests);
  page.Add("Pickup file requests", kPickupRequests);
  page.Add("Don't send file requests", kNoSendRequests);
  page.Add("Don't send non-mail file attachments", kNoNonMailAttaches);
  page.Add("Don't send mail file attachments", kNoMailAttaches);
  page.Add("Attempt to pickup waiting mail", OnOffText(g_call.PickupAll));
  page.Add("Allow nodes to pickup waiting mail", kAllowPickup);
  page.Add("Prioritize outbound calls", kPrioritizeOutbound);
  page.Add("Delay before placing first call", kDelayFirstCall);
  page.Add("Inbound only", kInboundOnly);
  page.Add("End event when no more mail to send", kEndWhenNoMail);
  page.Add("Send to CM systems only", kCmOnly);
  page.Add("Send to non-CM systems only", kNonCmOnly);
  page.Add("Send to systems once only", kOnceOnly);
  page.Add("Answer inbound calls", OnOffText(!g_events.Has(kNoAnswer)));
  window.SetFooter("PgUp");
}

}  // namespace

void ShowActiveEvent() {
  // No ConsoleScreen: it is the running countdown that notices the end of the event.
  const SavedKeyWait key_wait;
  const ScopedValue silence(g_clock_state.ChimeSuppressed, true);
  SetKeyWaitPortWatch(AnsweringAllowed());
  SetKeyIdleHook(UntilScanIdleHook);

  Window window(Rect::OfSize(CentreColumn() - kWidth / 2, CentreRow() + 1 - kHeight / 2, kWidth, kHeight));
  window.SetTitle("Active event");
  window.Show();
  bool on_flag_page = false;
  while (true) {
    on_flag_page ? ShowFlagPage(window) : ShowRecordPage(window);
    SetKeyTimeout(kConsoleTimeoutTenths);
    const Key key = WaitKey();
    if (key == Key::kPgDn || key == Key::kPgUp) {
      on_flag_page = key == Key::kPgDn;
    } else if (key == Key::kMouseLeft) {
      on_flag_page = !on_flag_page;
    } else if (key == Key::kAltZ) {
      OsShellHotkey();
    } else {
      return;
    }
  }
}

}  // namespace qx
