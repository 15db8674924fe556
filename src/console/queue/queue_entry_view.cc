/*
 * Turns queue entries into text for the operator. FormatQueueLine builds one line in fixed
 * columns, while ShowQueueEntryDetails opens a window with the nodelist's facts about the system
 * above a separator and the entry below it, then waits for Esc. Both get their words from the
 * status bits through FirstWord, so the order of each word table decides what is shown when
 * several bits are set.
 */
#include "console/queue/queue_entry_view.h"

#include <initializer_list>
#include <optional>

#include "console/dialogs/console_screen.h"
#include "console/dialogs/dialog_window.h"
#include "foundation/files/find.h"
#include "foundation/files/paths.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "foundation/time/time_text.h"
#include "line/address/fact_sheet.h"
#include "line/nodelist/node_lookup.h"

namespace qx {
namespace {

using enum FileQueueStatus;
using Status = Flags<FileQueueStatus>;

constexpr int kLabelWidth = 10;
constexpr int kSeparatorRow = 7;
constexpr int kValueWidth = 60;
constexpr const char* kNone = "n/a";

struct StatusWord {
  Status Bits;
  std::string_view Text;
};

// The first match wins: with kImm and kHold both set, the table in FormatQueueLine gives "Imm". No
// match gives an empty text, which FlagWords skips and FormatQueueLine pads to a blank column.
std::string FirstWord(Status status, std::initializer_list<StatusWord> words) {
  for (const StatusWord& word : words) {
    if (status.Has(word.Bits)) return std::string(word.Text);
  }
  return {};
}

std::string KindWord(Status status) { return FirstWord(status, {{kSpool, "Spool"}, {kFile, "File"}, {kFReq, "FReq"}}); }

std::string TimeWord(Status status) { return FirstWord(status, {{kAfter, "After"}, {kUntil, "Until"}}); }

std::string FlagWords(Status status) {
  const auto word = [status](Status bit, std::string_view text) { return FirstWord(status, {{bit, text}}); };
  std::string text;
  // Each element yields at most one word, so the kind and the KFS/TFS group show one each. An
  // entry with kLock, kFile and kHold gives "Lock File Hold " with a closing blank.
  for (const std::string& flag :
       {word(kLock, "Lock"), KindWord(status), word(kImm, "Imm"), word(kCrash, "Crash"), word(kHold, "Hold"),
        FirstWord(status, {{kKfs, "KFS"}, {kTfs, "TFS"}, {kKfsNow, "KFS!"}, {kTfsNow, "TFS!"}}),
        word(kArcmail, "ARCmail"), word(kOurCallsOnly, "NoPickup"), word(kSent, "Xmit!")}) {
    if (!flag.empty()) text += flag + ' ';
  }
  return text;
}

std::string FileSpecTotals(std::string_view mask) {
  const auto grouped = [](int64_t number) { return LongToGroupedStr(number, 0, g_country.ThousandsSeparator); };
  const std::vector<KesFindResult> files = FindFiles(mask, kFindAllFiles | KesFileAttr::kDirectory);
  int64_t bytes = 0;
  for (const KesFindResult& file : files) bytes += file.Size;
  // The division drops the remainder, so a total below one Kb shows as 0 Kb.
  return std::to_string(files.size()) + " file(s) - " + grouped(bytes) + " bytes - " + grouped(bytes / kBytesPerKb) +
         " Kb";
}

std::string MomentText(UnixTime time) { return DateTimeTextOf(UnixToPacked(time)); }

void WriteSystem(const Pane& window, const NetAddress& address) {
  // An address with Net 0 is not looked up; WriteEntry shows AddressText for it instead.
  const std::optional<ListedNode> node = address.Net != 0 ? LookupNode(address) : std::nullopt;
  if (!node) return window.WriteCentred(3, "No system information available");
  FactSheet sheet(window, kLabelWidth);
  sheet.AddSite(*node);
  sheet.AddContact(*node);
  // The call names no node, so its text rests on state kept elsewhere; keep it after the
  // LookupNode call.
  const std::string flags = ShortNodeFlagText();
  sheet.Add("Flags:", flags.empty() ? kNone : flags);
}

void WriteEntry(const Pane& window, const FileQueueEntry& entry) {
  const Status status = entry.Status;
  // The entry starts at row 8, just below the separator that ShowQueueEntryDetails puts at row 7.
  FactSheet sheet(window, kLabelWidth, kSeparatorRow + 1);
  sheet.Add("Address:",
            entry.Address.Net != 0 ? AddressToText(entry.Address) : AbbreviatePath(entry.AddressText, kValueWidth));
  sheet.Add("Created:", entry.EntryCreated != 0 ? MomentText(entry.EntryCreated) : "???");
  sheet.Add("File:", entry.IsPoll() ? kNone : AbbreviatePath(entry.FileName, kValueWidth));
  sheet.Add("Total:", status.Has(kSpool | kFile) ? FileSpecTotals(entry.FileName) : kNone);
  sheet.Add(status.Has(kFReq) ? "Pwd:" : "Alias:",
            status.Has(kSecondText) ? AbbreviatePath(entry.SecondText, kValueWidth) : kNone);
  sheet.Add("Time:",
            status.Has(kAfter | kUntil) ? MomentText(entry.ModifierTime) + " (" + TimeWord(status) + ")" : kNone);
  sheet.Add("Flags:", FlagWords(status));
}

}  // namespace

std::string FormatQueueLine(const QueueListRecord& record) {
  const Status status = record.Status;
  // Unlike FlagWords, this keeps a single word: an entry that is both deleted and locked shows
  // "DEL".
  const std::string state =
      FirstWord(status, {{kDeletedInQueue, "DEL"}, {kLock, "Lock"}, {kImm, "Imm"}, {kCrash, "Crash"}, {kHold, "Hold"}});
  // As long as the texts fit, the state starts at column 6, the time word at 12, the address at 19
  // and the file text at 43. The time column stays blank for an entry with kOperatorDeleted.
  return PadRight(KindWord(status), 6) + PadRight(state, 6) +
         PadRight(status.Has(kOperatorDeleted) ? "" : TimeWord(status), 7) + PadRight(record.AddressText, 24) +
         record.FileText;
}

void ShowQueueEntryDetails(const FileQueueEntry& entry) {
  DialogWindow window(AroundCentre(36, 6, 7), "Verbose", {{"Esc", "Exit"}});
  window.AddSeparator(kSeparatorRow);
  WriteSystem(window, entry.Address);
  WriteEntry(window, entry);
  AwaitEsc(QuitKey::kPassedOn);
}

}  // namespace qx
