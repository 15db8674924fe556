// The writer of the received-files list QXRCVLST.TMP, which tells the unpacker what arrived in the last session.
//
// The file is one session mark, then for each file: the length of the stored name, the length of the remote's name
// (a byte each), the stored name in lower case and the name as the remote sent it.
#pragma once

#include <string>
#include <string_view>

namespace qx {

inline constexpr char kSecureSessionMark = 'S';
inline constexpr char kUnsecureSessionMark = 'U';

std::string ReceivedListPath();

// The list of one session, held by whoever starts the session. Its first record replaces what an earlier one listed.
class ReceivedListWriter {
 public:
  // Records a file that has arrived whole; `secure` chooses the mark of a new list. Mail that is not listed would
  // never be unpacked, so a failure ends the program.
  void Append(std::string_view stored_name, std::string_view remote_name, bool secure);

 private:
  bool started_ = false;
};

// Deletes the list if it exists; a failure is logged.
void DeleteReceivedList();

}  // namespace qx
