// The books of a soak run: what was posted, what arrived, and which repeats a fault accounts for.
#pragma once

#include <cstddef>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "support/test_station.h"

namespace qx::test {

struct SoakTally {
  int Kills = 0;
  int Drops = 0;
  int Crackles = 0;
  int Messages = 0;
  int Files = 0;
  int Repeated = 0;  // copies beyond a message's first
  int Releases = 0;  // times that the sysop had to clear an undialable list, at most once for each crackle
  // Any of these is a failure.
  int Lost = 0;
  int Corrupted = 0;
  int Unexplained = 0;  // repeats that no kill or failed call accounts for
  int Undrained = 0;    // messages that still wait at the end
  int Mishaps = 0;      // the network stalled, or a mailer ended by itself

  int Faults() const { return Kills + Drops + Crackles; }
  bool Sound() const { return Lost + Corrupted + Unexplained + Undrained + Mishaps == 0; }
};

class SoakLedger {
 public:
  // An entry for each copy of a message.
  using Copies = std::vector<size_t>;

  // Everything that it finds wrong is added to `report`, a line each. Attached files hold up to `largest_file` bytes.
  SoakLedger(std::mt19937& random, std::string& report, size_t largest_file)
      : random_(random), report_(report), largest_file_(largest_file) {}

  // Posts the next numbered message. An attached file is made in the sender's directory "files".
  void Post(const TestStation& from, const TestStation& to, bool with_file);

  // The messages in a station's folder that have yet to be sent.
  Copies Waiting(const TestStation& station) const;
  // The messages in the packets of its inbound directory.
  Copies Packed(const TestStation& station, const std::string& inbound) const;
  // Lets each of them arrive once more.
  void Excuse(const Copies& copies);

  // Compares the stations' folders with what was posted.
  void Audit(const std::vector<const TestStation*>& stations, SoakTally& tally) const;

 private:
  struct Message {
    const TestStation* To;
    std::string Text;
    std::string File;  // its contents; empty for none
    int Excuses = 0;
  };

  struct Stored {
    std::string Name;
    std::string Bytes;
    std::optional<size_t> Number;  // none when it is not one of the posted messages, whole
  };

  std::string RandomBytes(size_t size, int lowest, int count);
  std::vector<Stored> Folder(const TestStation& station) const;
  bool IsWaiting(const Stored& stored, const TestStation& station) const;
  void Complain(int& counter, const std::string& problem) const;

  std::mt19937& random_;
  std::string& report_;
  size_t largest_file_;
  std::vector<Message> messages_;
};

}  // namespace qx::test
