#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/descriptor.h"
#include "platform/lines_file.h"

namespace qx {

// The modem's end of a serial line made of a pseudo-terminal and its lines file. Nothing here waits.
class PseudoLine {
 public:
  // Makes the terminal, the symbolic link `link` to it, and the lines file. Null on failure, also when `link` exists
  // and is not a symbolic link.
  static std::unique_ptr<PseudoLine> Create(const std::string& link);
  // Removes all three.
  ~PseudoLine();

  int Handle() const { return master_.Get(); }
  const LinesFile& Lines() const { return lines_; }

  // Appends to `data` what the program has sent, up to `limit` bytes. False when no program has the port open.
  bool Read(std::string& data, size_t limit) const;
  // Sends as much of `data` as the terminal takes and returns how much that was.
  size_t Write(std::string_view data) const;

  // The program has asked for DTR to drop when the port is closed: it has not closed it in an orderly way.
  bool HangsUpAtClose() const;

 private:
  PseudoLine(Descriptor master, const std::string& link) : master_(std::move(master)), link_(link), lines_(link) {}

  Descriptor master_;
  std::string link_;
  LinesFile lines_;
};

}  // namespace qx
