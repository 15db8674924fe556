#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "foundation/files/kes_file.h"
#include "mail/format/stored_message.h"

namespace qx {

// Reads the packed messages of a mail packet in turn. It trusts nothing in the file.
class PacketReader {
 public:
  // Why no more messages come.
  enum class End {
    kComplete,
    kCutInHeader,  // the file ends within the header of a message or one of its names
    kCutInText,    // the file ends before the NUL of a message's text
    kInvalid,      // a wrong message type, or a name that does not end
    kReadError,
  };

  [[nodiscard]] bool Open(std::string_view path) { return KesFileOpen(path, kReadDenyAll, file_); }
  void Close() { KesFileCloseRead(file_); }

  // Whether the file begins with the header of a type 2 packet. Its addresses and its password play no part.
  bool ReadPacketHeader();

  // Goes back to the first message.
  [[nodiscard]] bool Rewind();

  // The next message's header, as far as a packet carries it; none when Ending says why not. What was left unread of
  // the text before it is skipped.
  std::optional<StoredMsgHeader> NextMessage();

  // The next piece of the text, of up to 512 bytes; the last one includes the NUL. Empty after the last piece, and
  // after a read error. A text that the end of the file cuts short makes the Ending kCutInText.
  std::string NextTextPiece();

  End Ending() const { return end_; }
  // Of the message read last, counted from 1.
  int MessageCount() const { return messages_; }
  // The offset in the file of the first byte not yet read.
  int64_t Position() const { return file_position_ - std::ssize(unread_); }
  bool Failed() const { return end_ == End::kReadError; }
  KesErrorCode ReadError() const { return read_error_; }

 private:
  enum class FieldTermType { kFixed, kUseNul };

  std::string ReadField(size_t max_size, FieldTermType term);

  // False when the field does not end with a NUL.
  template <size_t N>
  bool ReadTerminated(MsgField<N>& field);

  bool FillBuffer();
  std::nullopt_t Stop(End end);

  KesFile file_;
  Bytes buffer_;
  std::string_view unread_;
  bool in_text_ = false;
  int messages_ = 0;
  int64_t file_position_ = 0;
  End end_ = End::kComplete;
  KesErrorCode read_error_ = KesErrorCode::kNone;
};

}  // namespace qx
