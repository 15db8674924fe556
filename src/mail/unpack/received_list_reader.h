// Reading back what the last session received, one file at a time, for the unpacker.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/files/kes_file.h"
#include "foundation/text/strings.h"

namespace qx {

struct ReceivedFile {
  bool Renamed() const { return !EqualsIgnoreCase(StoredName, SentName); }

  std::string StoredName;  // in the inbound directory
  std::string SentName;    // as the remote called it
  size_t Offset = 0;       // of its record
  bool Taken = false;
};

// The received-files list QXRCVLST.TMP: what arrived in the last session. Each file is handed out once.
//
// The list on disk learns what was taken only with MarkTakenDone. So a packet that is unpacked again after a kill finds
// its attached files again.
class ReceivedListReader {
 public:
  // Fails with kInvalidFormat on an unknown session mark. The reason of every failure is in LastKesError.
  [[nodiscard]] bool Open();

  bool IsSecure() const { return secure_; }

  // These return a file that is not yet taken, or null.
  const ReceivedFile* FindNextPacket() const;
  const ReceivedFile* FindBySentName(std::string_view name) const;

  void Take(const ReceivedFile& file);
  void PutBack(const ReceivedFile& file);
  [[nodiscard]] bool MarkTakenDone();

 private:
  KesFile file_;
  bool secure_ = false;
  std::vector<ReceivedFile> files_;
  std::vector<size_t> unmarked_;  // the offsets of the records taken since the last marking
};

// Whether a remote's name for a file says that it is a mail packet.
bool IsPacketName(std::string_view name);

}  // namespace qx
