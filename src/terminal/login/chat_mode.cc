/*
 * Runs a split-screen conversation: what the remote sends goes to the upper pane, and what the
 * user types goes to the lower pane and out on the line. Chat::Run polls both sides until end_ is
 * set, by a key, a lost carrier, a long silence or an EMSI request from the server. ChatMode wraps
 * it, reports a server's ending and puts back the translation that was in force before.
 */
#include "terminal/login/chat_mode.h"

#include <optional>
#include <string>

#include "foundation/dialogs/message_box.h"
#include "foundation/input/key_wait.h"
#include "foundation/status/call_state.h"
#include "foundation/text/ascii.h"
#include "foundation/text/strings.h"
#include "foundation/time/deadline.h"
#include "line/port/port.h"
#include "line/port/send_text.h"
#include "startup/semaphores.h"
#include "terminal/emulation/emsi_watch.h"
#include "terminal/login/chat_pane.h"
#include "terminal/state/child_programs.h"
#include "terminal/state/macro_keys.h"
#include "terminal/state/terminal_screen.h"
#include "terminal/state/terminal_sounds.h"
#include "terminal/state/terminal_state.h"
#include "toolkit/glyphs.h"
#include "toolkit/marked_text.h"
#include "toolkit/pane.h"
#include "transfer/support/connection.h"

namespace qx {
namespace {

// Two minutes, used when no timeout is configured.
constexpr int kDefaultInactivityTenths = 1200;

constexpr int kStatusRows = 2;
constexpr int kTitleFromRight = 21;
constexpr size_t kMaxSysopShown = 30;
constexpr int kTranslationNameWidth = 6;

enum class ChatEnd : uint8_t { kLocal, kByServer };

// Covers 0 to 6. The cast keeps bytes from 0x80 up from counting as negative where char is signed.
// HandleKey uses the same test to tell macro keys from typed characters.
bool IsIgnored(char c) { return static_cast<uint8_t>(c) < ascii::kBel; }

Deadline InactivityDeadline() {
  const bool configured = TerminalHas(TerminalFlag::kInactivityTimeout);
  return SetDeadline(configured ? g_terminal_config.InactivityTenths : kDefaultInactivityTenths);
}

void SendMacroOf(Key key) {
  const std::optional<size_t> macro = MacroOfKey(key);
  if (macro) ComSendEscaped(g_terminal.MacroSet[*macro], g_terminal.ProfilePassword);
}

class Chat {
 public:
  ChatEnd Run() {
    DrawFrame();
    DrawChatStatus();
    SetTerminalCursorShape();
    local_.PlaceCursor();
    // Drops what arrived before the panes were ready, so the conversation starts with new input.
    ComPurgeInput();

    Deadline inactivity = InactivityDeadline();
    while (!end_) {
      RefreshAliveSemaphore();
      // Nobody is left to talk to, and a host may have asked for many conversations in one burst.
      if (online_ && !ComCarrier()) end_ = ChatEnd::kLocal;
      if (end_) break;
      const bool received = ComCharReady();
      const bool typed = KeyAvailable();
      if (received) Receive(static_cast<char>(ComGetChar()));
      // When the byte just received has ended the conversation, the key is left unread for
      // whatever runs next.
      if (typed && !end_) HandleKey(GetKey());
      // Traffic from either side restarts the silence timer, so a remote that keeps sending holds
      // the conversation open.
      if (received || typed) {
        inactivity = InactivityDeadline();
      } else if (DeadlinePassed(inactivity)) {
        end_ = ChatEnd::kLocal;
      } else {
        ComWaitForData();
      }
    }
    return *end_;
  }

 private:
  void DrawFrame() const {
    const Attribute frame = g_window_style.Colours.Frame;
    ClearArea(WholeScreen(), kNormalAttribute);
    FillArea(WholeRow(divider_row_), glyph::kHorizontal, frame);
    WriteText(ScreenColumns() - kTitleFromRight, divider_row_, " Conversation mode ", frame);
    const std::string& sysop = g_call.Remote.Sysop;
    if (!sysop.empty()) WriteText(2, divider_row_, " " + CutText(sysop, kMaxSysopShown) + " ", frame);
  }

  static void DrawChatStatus() {
    ColourSet colours = g_window_style.Colours;
    colours.Text = colours.Frame;
    const Pane status(Rect::OfSize(1, ScreenRows() - kStatusRows + 1, ScreenColumns(), kStatusRows), colours);
    const auto side = [](std::string_view clear_key, std::string_view wrap_key) {
      return Highlighted(clear_key) + "-Clear screen  " + Highlighted(wrap_key) + "-Word wrap " + glyph::kVertical +
             " ";
    };
    status.Clear();
    status.WriteMarked(2, 1,
                       "Remote: " + side("Alt-R", "Alt-E") + Highlighted("Alt-T") + "-Translation " +
                           PadRight(TranslationName(g_terminal.Translation), kTranslationNameWidth));
    status.WriteMarked(2, 2, "Local:  " + side("Alt-C", "Alt-W") + Highlighted("Esc") + "-Exit");
  }

  void Receive(char c) {
    // A line feed is dropped because the carriage return already starts a new row; CR LF would
    // otherwise leave an empty one.
    if (IsIgnored(c) || c == ascii::kLf || c == ascii::kVt || c == ascii::kFf) return;
    if (c == ascii::kBel) {
      TerminalBell();
    } else if (c == ascii::kBs) {
      remote_.Backspace();
    } else if (c == ascii::kTab) {
      remote_.Tab();
    } else if (c == ascii::kCr) {
      remote_.NewLine();
    } else {
      // The watcher gets the byte before translation, as the table could alter the sequence. If
      // the byte completes a valid request to stop, it is not written to the pane.
      WatchForEmsi(c);
      if (!end_) remote_.Write(static_cast<char>(g_terminal.InboundTable[static_cast<uint8_t>(c)]));
    }
  }

  void WatchForEmsi(char c) {
    const std::optional<std::string> sequence = emsi_watch_.Add(WithoutParity(c));
    if (!sequence) return;
    // The conversation is already running, so a repeated request to start one is just
    // acknowledged.
    if (sequence->starts_with("EMSI_CHT")) EmsiSendSequence(PortConnection(), "ACK");
    if (!sequence->starts_with("EMSI_TCH")) return;
    // A damaged request to stop is answered with NAK and the conversation goes on.
    const bool valid = EmsiCheckSequence(*sequence);
    EmsiSendSequence(PortConnection(), valid ? "ACK" : "NAK");
    if (valid) end_ = ChatEnd::kByServer;
  }

  void HandleKey(Key key) {
    switch (key) {
      case Key::kAltQ:
        // Put back so that the caller finds Alt-Q waiting after the conversation has ended.
        PushKeyWord(key);
        [[fallthrough]];
      case Key::kEsc:
      case Key::kMouseRight:
        end_ = ChatEnd::kLocal;
        return;
      case Key::kAltR:
        return remote_.Clear();
      case Key::kAltC:
        return local_.Clear();
      case Key::kAltE:
        return remote_.ToggleWordWrap();
      case Key::kAltW:
        return local_.ToggleWordWrap();
      case Key::kAltT:
        g_terminal.Translation = NextTranslation(g_terminal.Translation);
        BuildTranslationTables();
        return DrawChatStatus();
      case Key::kAltZ:
        return TerminalOsShell();
      default:
        return IsIgnored(KeyChar(key)) ? SendMacroOf(key) : Type(KeyChar(key));
    }
  }

  void Type(char c) {
    if (c == ascii::kBel) {
      ComPutChar(c);
      TerminalBell();
    } else if (c == ascii::kBs) {
      // Sent only if the pane rubbed something out, so at the start of a row the remote is not
      // told to erase.
      if (local_.Backspace()) ComPutChar(c);
    } else if (c == ascii::kTab) {
      // The remote gets as many blanks as columns were passed here, which makes its result
      // independent of its own tab stops.
      ComSendString(CharString(' ', local_.Tab()));
    } else if (c == ascii::kCr) {
      local_.NewLine();
      ComSendString("\r\n");
    } else {
      SendTranslated(c);
      local_.Write(c);
    }
  }

  // Declared first, so it is made before anything is drawn and destroyed after the panes.
  const SavedScreen saved_screen_;
  const int divider_row_ = ScreenRows() / 2;
  ChatPane remote_{{1, 1, ScreenColumns(), divider_row_ - 1}};
  ChatPane local_{{1, divider_row_ + 1, ScreenColumns(), ScreenRows() - kStatusRows}};
  EmsiWatch emsi_watch_;
  // Remembers whether there was a carrier at the start; a conversation opened without one is not
  // ended for lacking it.
  const bool online_ = ComCarrier();
  std::optional<ChatEnd> end_;
};

}  // namespace

void ChatMode() {
  const TranslationMode translation = g_terminal.Translation;
  // The temporary is destroyed at the end of this statement, so its saved screen is gone before
  // the message below appears.
  const ChatEnd end = Chat().Run();
  if (end == ChatEnd::kByServer) ShowBriefMessage("Server terminated conversation");
  // A translation chosen with Alt-T lasts for the conversation only, and the tables have to be
  // rebuilt to match.
  g_terminal.Translation = translation;
  BuildTranslationTables();
  SetKeyTimeout(0);
}

}  // namespace qx
