// The text of EMSI and IEMSI packets: a run of {fields}, which may hold [subfields] or a list of words. Nothing here
// knows of a session or of the port.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

// The longest packet text that is written or accepted.
inline constexpr size_t kEmsiPacketSize = 24576;

// Whether a text is translated between the local code page and the Latin-1 of the line.
enum class EmsiText { kVerbatim, kTranslated };

// Assembles a packet's text, escaping as it goes.
class EmsiWriter {
 public:
  void AppendField(std::string_view text, EmsiText form = EmsiText::kVerbatim);

  // One field of words separated by blanks.
  void AppendList(std::span<const std::string> words, EmsiText form = EmsiText::kVerbatim);

  // An extension is a tag field and a value field of subfields: open it, append the subfields, close it.
  void OpenExtension(std::string_view tag);
  void AppendSubfield(std::string_view text, EmsiText form = EmsiText::kVerbatim);
  void CloseExtension();

  // False once the text has outgrown kEmsiPacketSize; it must not be sent then.
  bool Fits() const { return text_.size() <= kEmsiPacketSize; }

  const std::string& Text() const { return text_; }

 private:
  void AppendEscaped(std::string_view text, EmsiText form, std::string_view doubled);

  std::string text_;
};

// Takes a received packet's text apart. Any bytes will do: what is missing reads as empty, and no control character
// is ever returned. The text must outlive the reader.
class EmsiReader {
 public:
  explicit EmsiReader(std::string_view text) : text_(text) {}

  // True when no field can follow.
  bool AtEnd() const { return position_ + 1 >= text_.size(); }

  // The next field, of which at most 239 characters are taken.
  std::string ReadField(EmsiText form = EmsiText::kVerbatim);

  // The words of the next field, however long it is.
  std::vector<std::string> ReadList(EmsiText form = EmsiText::kVerbatim);

  // The subfields of the next field, each of at most 249 characters. There are `count` of them: missing ones are
  // empty, further ones are passed over.
  std::vector<std::string> ReadSubfields(size_t count, EmsiText form = EmsiText::kVerbatim);

 private:
  std::string NextRawField();

  std::string_view text_;
  size_t position_ = 0;
};

// Undoes the backslash escapes and drops control characters, escaped or not.
std::string EmsiDecodeEscapes(std::string_view text);

}  // namespace qx
