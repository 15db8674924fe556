/*
 * Matches a stream of characters against all configured strings at the same time. One count per
 * string is kept between calls, so a string may arrive in pieces. When a string is complete, its
 * command runs and all counts start again.
 */
#include "session/call/ext_mail.h"

#include <algorithm>
#include <array>
#include <tuple>

#include "session/call/connect_programs.h"
#include "startup/config/mailer_setup.h"

namespace qx {
namespace {

// For each string, how many of its characters have come.
std::array<size_t, std::tuple_size_v<decltype(MailerSetup::ExternalMail)>> matched{};

}  // namespace

void ResetExtMailMatch() { matched = {}; }

bool MatchExtMailChar(char character, CallSide side, ConnectProgressWindow* window) {
  if (character == '\0') return false;
  const auto direction = side == CallSide::kInbound ? ExternalMailFlag::kInbound : ExternalMailFlag::kOutbound;
  bool advanced = false;
  // Goes from the last string to the first, so if one character completes two strings, the one
  // with the higher number runs.
  for (size_t i = matched.size(); i-- > 0;) {
    const ExternalMailString& entry = g_mailer.ExternalMail[i];
    if (entry.Level < kLowestProgramLevel || !entry.Directions.Has(direction)) continue;
    if (matched[i] >= entry.Text.size() || entry.Text[matched[i]] != character) continue;
    advanced = true;
    if (++matched[i] < entry.Text.size()) continue;

    if (window != nullptr) window->Close();
    RunExtMailCommand(static_cast<int>(i) + 1);
    ResetExtMailMatch();
    return true;
  }
  // The counts are cleared together, and only when the character advanced none of the strings.
  if (!advanced) ResetExtMailMatch();
  return false;
}

bool MatchExtMailString(std::string_view text, CallSide side) {
  // Stops at the match, so the rest of the line is not fed into the fresh counts.
  return std::ranges::any_of(text, [side](char character) { return MatchExtMailChar(character, side, nullptr); });
}

}  // namespace qx
