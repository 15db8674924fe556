/*
 * Keeps account of random messages posted between stations and checks the stations' folders
 * against them. A message's number is its index in messages_, and a label with that number opens
 * its text, so that copies can be recognised later. Waiting and Packed list the copies that a
 * fault may cause to be repeated, Excuse credits them, and Audit weighs surplus arrivals against
 * those credits. Problems go to the caller's report and tally, and the audit goes on after each.
 */
#include "support/soak_ledger.h"

#include <algorithm>
#include <array>

#include "foundation/files/file_ops.h"
#include "foundation/files/kes_file.h"
#include "foundation/text/strings.h"
#include "mail/format/stored_message.h"

namespace qx::test {
namespace {

constexpr size_t kLongestText = 9000;

// The colon keeps message 1 from being found in message 11, and the random text is lower case, so
// it cannot imitate a label.
std::string Label(size_t number) { return "Message " + std::to_string(number) + ":"; }

StoredMsgHeader HeaderOf(const std::string& message) {
  return StoredMsgHeader::Decode(AsBytes(message).first<StoredMsgHeader::kSize>());
}

// None for a message without an attached file.
std::optional<std::string> AttachedFile(const std::string& message) {
  const StoredMsgHeader header = HeaderOf(message);
  if (!header.Attribute.Has(MsgAttribute::kFileAttached)) return std::nullopt;
  // An unreadable file becomes empty contents, not none, so Audit counts it as corrupted even
  // where the text says that no file came.
  return std::string(AsText(ReadWholeFile(header.Subject.Text(), kReadDenyNone).value_or(Bytes())));
}

}  // namespace

void SoakLedger::Post(const TestStation& from, const TestStation& to, bool with_file) {
  const size_t number = messages_.size();
  Message message{.To = &to, .Text = Label(number) + RandomBytes(1 + random_() % kLongestText, 'a', 26) + "."};
  std::vector<std::string> arguments = {"--text", message.Text};
  if (random_() % 4 != 0) arguments.emplace_back("--kill-sent");
  if (with_file) {
    // At least one byte, since an empty File stands for no attachment.
    message.File = RandomBytes(1 + random_() % largest_file_, 0, 256);
    const std::string path = from.Write("files/" + std::to_string(number) + ".bin", message.File);
    arguments.insert(arguments.end(), {"--attach", path, "--flags", "KFS"});
  }
  arguments.push_back(to.Address());
  from.Post(arguments);
  report_ += Label(number) + " " + from.Address() + " to " + to.Address() + (with_file ? " with a file\n" : "\n");
  messages_.push_back(std::move(message));
}

SoakLedger::Copies SoakLedger::Waiting(const TestStation& station) const {
  Copies copies;
  for (const Stored& stored : Folder(station)) {
    if (IsWaiting(stored, station)) copies.push_back(*stored.Number);
  }
  return copies;
}

SoakLedger::Copies SoakLedger::Packed(const TestStation& station, const std::string& inbound) const {
  Copies copies;
  for (const std::string& name : station.List(inbound)) {
    const std::string bytes = station.Read(inbound + "/" + name);
    for (size_t number = 0; number < messages_.size(); ++number) {
      // A number is listed once for each copy: two copies of message 4 add 4, 4.
      copies.insert(copies.end(), CountOf(Label(number), bytes), number);
    }
  }
  return copies;
}

void SoakLedger::Excuse(const Copies& copies) {
  for (const size_t number : copies) ++messages_[number].Excuses;
}

void SoakLedger::Audit(const std::vector<const TestStation*>& stations, SoakTally& tally) const {
  std::vector<int> arrived(messages_.size());
  std::vector<int> complete(messages_.size());
  for (const TestStation* station : stations) {
    for (const Stored& stored : Folder(*station)) {
      const std::string place = stored.Name + " of " + station->Address();
      if (!stored.Number) {
        Complain(tally.Corrupted, place + " is damaged");
      } else if (IsWaiting(stored, *station)) {
        // A sent copy that remains at a station other than the addressee matches none of these
        // cases and is passed over.
        Complain(tally.Undrained, place + " still waits");
      } else if (const Message& message = messages_[*stored.Number]; message.To == station) {
        // A copy whose file was cut off comes without it and says so; the sender then repeats the message.
        const std::optional<std::string> file = AttachedFile(stored.Bytes);
        ++arrived[*stored.Number];
        if (file.value_or("") == message.File) {
          ++complete[*stored.Number];
        } else if (file || !Contains(stored.Bytes, "File not received")) {
          Complain(tally.Corrupted, "the file of " + place + " is damaged or missing");
        }
      }
    }
  }

  for (size_t number = 0; number < messages_.size(); ++number) {
    const int repeats = std::max(arrived[number] - 1, 0);
    ++tally.Messages;
    tally.Files += messages_[number].File.empty() ? 0 : 1;
    tally.Repeated += repeats;
    if (complete[number] == 0) Complain(tally.Lost, Label(number) + " never arrived complete");
    // Three arrivals with one excuse make 2 repeats against 1: a single complaint, however large
    // the excess.
    if (repeats > messages_[number].Excuses) Complain(tally.Unexplained, Label(number) + " arrived too often");
  }
}

std::string SoakLedger::RandomBytes(size_t size, int lowest, int count) {
  std::string bytes(size, '\0');
  // A lowest of 'a' with a count of 26 gives lower-case letters; 0 with 256 gives any byte value.
  for (char& byte : bytes) byte = static_cast<char>(lowest + static_cast<int>(random_() % count));
  return bytes;
}

std::vector<SoakLedger::Stored> SoakLedger::Folder(const TestStation& station) const {
  std::vector<Stored> folder;
  for (const std::string& name : station.List("netmail")) {
    if (!EndsWithIgnoreCase(name, ".MSG")) continue;
    Stored& stored = folder.emplace_back(Stored{.Name = name, .Bytes = station.Read("netmail/" + name)});
    const auto posted = std::ranges::find_if(
        messages_, [&](const Message& message) { return Contains(stored.Bytes, "\r" + message.Text + "\r"); });
    // The text must stand whole between carriage returns and the file must end in a NUL; a copy
    // that fails either stays without a number, which Audit reports as damage.
    if (posted != messages_.end() && stored.Bytes.ends_with('\0')) stored.Number = posted - messages_.begin();
  }
  return folder;
}

bool SoakLedger::IsWaiting(const Stored& stored, const TestStation& station) const {
  // In its addressee's folder a message has arrived, whatever its attributes say. Number comes
  // first, as the index and the header decoding rely on a recognised message.
  return stored.Number && messages_[*stored.Number].To != &station &&
         !HeaderOf(stored.Bytes).Attribute.Has(MsgAttribute::kSent);
}

void SoakLedger::Complain(int& counter, const std::string& problem) const {
  // The counter is one of the caller's tally, and report_ refers to the caller's string, so a
  // const method can add to both.
  ++counter;
  report_ += "WRONG: " + problem + "\n";
}

}  // namespace qx::test
