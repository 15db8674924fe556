/*
 * Shows what is in one bundle as a read-only list. The bundle is read once from start to end,
 * which yields the text lines and, as a side effect, the counts for the summary. It is closed
 * again before the window opens, so the list works from the collected texts alone.
 */
#include "console/outbound/bundle_contents.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "console/dialogs/console_list.h"
#include "console/outbound/bundle_edits.h"
#include "foundation/dialogs/file_list_window.h"
#include "foundation/dialogs/message_box.h"
#include "foundation/files/kes_error.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "foundation/time/time_text.h"
#include "mail/outbound/bundle_manager.h"
#include "mail/store/netmail_folder.h"
#include "mail/store/netmail_index.h"
#include "toolkit/marked_text.h"

namespace qx {
namespace {

constexpr int kOpenTenths = 40;
// Used for the number column of the list and for the counts in the summary line.
constexpr int kNumberWidth = 8;

// Filled in a single pass by LoadBundleContents. Files and Requests grow while the lines are being
// made, so they are complete only after the last record. Queue items leave just a flag.
struct BundleContentsInfo {
  NetAddress Address;
  UnixTime Created = 0;
  std::vector<std::string> Lines;
  int Files = 0;
  int Requests = 0;
  bool QueueItems = false;
};

// Gives none both when the file cannot be opened and when its header cannot be read.
std::optional<StoredMsgHeader> ReadHeader(uint32_t number) {
  KesFile file;
  return OpenSharedFile(MsgFilePath(number), kReadDenyNone, kOpenTenths, file) ? ReadMsgHeader(file) : std::nullopt;
}

// A word with "!" behind a name is its password.
int CountRequests(const std::vector<std::string>& words) {
  // The first word counts as a name whatever it starts with. "NODELIST !pw FILES" gives 1 + 1 = 2.
  if (words.empty()) return 0;
  return 1 + static_cast<int>(std::count_if(words.begin() + 1, words.end(),
                                            [](const std::string& word) { return !word.starts_with('!'); }));
}

// Also counts the message's files.
std::string DescribeMessage(uint32_t number, BundleRecordKind kind, BundleContentsInfo& info) {
  const std::optional<StoredMsgHeader> header = ReadHeader(number);
  // A message that cannot be read gets the error as its description and adds nothing to the
  // counts; the rest of the bundle is still listed.
  if (!header) return "(" + KesErrorText(LastKesError) + ")";
  if (!kind.IsAttach() && !kind.IsRequest()) {
    const OutboundMsgEntry* entry = g_netmail_index.FindMsgEntry(number);
    return TrimBlanks(header->ToUserName.Text()) +
           (entry != nullptr ? " (" + AddressToText(entry->Destination) + ")" : "");
  }
  // For attaches and requests the subject holds the file names, so "A.ZIP B.ZIP" on an attach adds
  // two files.
  std::string subject = TrimBlanks(header->Subject.Text());
  const std::vector<std::string> words = SplitWords(subject);
  if (kind.IsAttach()) info.Files += static_cast<int>(words.size());
  if (kind.IsRequest()) info.Requests += CountRequests(words);
  return subject;
}

std::string LineOf(uint32_t number, BundleRecordKind kind, BundleContentsInfo& info) {
  // Must come before any use of the number, because a poll has no message file to read. Five
  // blanks and "n/a" fill the same eight columns as a number.
  if (kind.Content == BundleContent::kPoll) return "     n/a Poll";
  const char* other_word = kind.IsRequest() ? " FReq " : "      ";
  return LongToStrWidth(number, kNumberWidth) + (kind.IsAttach() ? " File " : other_word) +
         DescribeMessage(number, kind, info);
}

// A failure has been shown.
bool LoadBundleContents(int slot, BundleContentsInfo& info) {
  if (!g_bundles.OpenBundleBySlot(slot)) return ReportBundleFailure();
  const auto working = OpenPopupMessage("Working..", "Verbose");
  BundleFile& file = g_bundles.File();
  info.Address = g_bundles.ActiveAddress();
  info.Created = file.Header().Created;
  while (const std::optional<BundleRecord> record = file.BundleReadRecord()) {
    const std::optional<uint32_t> number = record->Number();
    if (record->Kind.QueueItem) {
      // Queue items are not listed; the summary only says that there are some.
      info.QueueItems = true;
    } else if (record->Kind.Message && number) {
      info.Lines.push_back(LineOf(*number, record->Kind, info));
    }
  }
  // The loop ends both at the last record and at a read error, and only this test tells them
  // apart. The failure report closes the bundle, as the next line does on success.
  if (file.Failed()) return ReportBundleFailure();
  g_bundles.CloseActiveBundle();
  return true;
}

std::string SummaryOf(const BundleContentsInfo& info) {
  // Padding comes before highlighting, so that the marks do not count towards the width: 12
  // becomes "12" and six blanks.
  const auto padded = [](int64_t number) { return Highlighted(PadRight(std::to_string(number), kNumberWidth)); };
  // "Messages" is the number of lines, so it includes polls. The last count is padded only when
  // the queue remark follows it.
  return " Messages: " + padded(std::ssize(info.Lines)) + " Files: " + padded(info.Files) + " Requests: " +
         (info.QueueItems ? padded(info.Requests) + "  " + Highlighted("(active STQ entries)")
                          : Highlighted(std::to_string(info.Requests)));
}

// Keeps a reference to the lines of the info it is given, which must therefore outlive the list.
class BundleContentsList : public ConsoleList {
 public:
  explicit BundleContentsList(const BundleContentsInfo& info)
      : ConsoleList({2, 5, 79, ScreenRows() - 3}, static_cast<int>(info.Lines.size()), {.ScrollBar = true}),
        lines_(info.Lines) {
    // On 25 rows the list fills rows 5 to 22 and the frame 2 to 25. That leaves two rows above for
    // heading and separator, and two below for separator and summary.
    SetFrame({Area().Left - 1, 2, Area().Right + 1, ScreenRows()});
    const Pane inside = InsideFrame();
    AddSeparator(2);
    AddSeparator(inside.Height() - 1);
    SetTitle("Verbose (" + AddressToText(info.Address) + " - created " + DateTimeTextOf(UnixToPacked(info.Created)) +
             ")");
    SetFooter(KeyHelpLine({{"Esc", "Exit"}}));
    Show();
    inside.Write(1, 1, " Message Type");
    inside.WriteMarkedCentred(inside.Height(), SummaryOf(info));
  }

 private:
  PickItem Item(int item) const override { return {lines_[static_cast<size_t>(item)]}; }

  // Lets the operator type a message number, without the blanks that align it. A poll line starts
  // with "n/a" and is found by "Poll" instead. Taking the first character relies on LineOf never
  // making a blank line.
  std::optional<std::string> ItemSearchText(int item) const override {
    const std::string text = TrimBlanks(Item(item).Text);
    return kDigits.Has(text.front()) ? text : "Poll";
  }

  const std::vector<std::string>& lines_;
};

}  // namespace

void ShowBundleContents(int slot) {
  BundleContentsInfo info;
  if (!LoadBundleContents(slot, info)) return;
  BundleContentsList list(info);
  // The list has no commands to carry out, so the loop just keeps it on the screen until it is
  // closed.
  while (list.NextCommand()) {
  }
}

}  // namespace qx
