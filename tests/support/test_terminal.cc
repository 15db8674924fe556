/*
 * Models the screen of a terminal at the master end of a pseudo-terminal and types into it. Bytes
 * read from the master gather in unread_, and Receive hands them one unit at a time to
 * TakeSequence or TakeCharacter, which move the cursor and fill the rows. A unit that is cut off
 * stays in unread_ for the next call. The picture changes during Receive and at no other time, so
 * a caller must run it, or WaitFor, before looking at the screen.
 */
#include "support/test_terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <tuple>

#include "foundation/text/ascii.h"
#include "foundation/text/strings.h"
#include "support/child_process.h"

namespace qx::test {

TestTerminal::TestTerminal() : master_(posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)) {
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) std::abort();
  device_ = ptsname(master_);
  // Held open so that the last output of a program outlives it.
  slave_ = open(device_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  const winsize size{.ws_row = kRows, .ws_col = kColumns, .ws_xpixel = 0, .ws_ypixel = 0};
  ioctl(master_, TIOCSWINSZ, &size);
}

TestTerminal::~TestTerminal() {
  close(slave_);
  close(master_);
}

void TestTerminal::Type(std::string_view bytes) const {
  EXPECT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// An xterm SGR mouse report for button 0, with column and row counted from 1: Click(5, 3) types
// "\033[<0;5;3M" for the press and the same with "m" for the release.
void TestTerminal::Click(int column, int row) const {
  const std::string event = "\033[<0;" + std::to_string(column) + ';' + std::to_string(row);
  Type(event + 'M' + event + 'm');
}

void TestTerminal::Receive() {
  std::array<char, 4096> buffer;
  // The master is non-blocking, so read returns -1 and ends the loop once nothing is waiting.
  for (ssize_t count = 0; (count = read(master_, buffer.data(), buffer.size())) > 0;) {
    unread_.append(buffer.data(), static_cast<size_t>(count));
  }
  std::string_view rest = unread_;
  while (!rest.empty()) {
    const size_t taken = rest.front() == ascii::kEsc ? TakeSequence(rest) : TakeCharacter(rest);
    if (taken == 0) break;
    rest.remove_prefix(taken);
  }
  // `rest` is a view into unread_, so the remainder is copied out before unread_ is replaced.
  unread_ = std::string(rest);
}

bool TestTerminal::WaitFor(std::string_view text) {
  return WaitUntil([&] {
    Receive();
    return Contains(Text(), text);
  });
}

std::string TestTerminal::Text() const {
  std::string text;
  for (const Row& row : rows_) {
    for (const Place& place : row) text += place.Glyph;
    text += '\n';
  }
  return text;
}

size_t TestTerminal::TakeSequence(std::string_view bytes) {
  constexpr size_t kIntroducerLength = 2;
  size_t end = kIntroducerLength;
  while (end < bytes.size() && !kLetters.Has(bytes[end])) ++end;
  // No final letter yet. With "\033[12;5H" the search stops at index 6: the parameters are "12;5",
  // the cursor goes to row 12, column 5, and 7 is returned.
  if (end >= bytes.size()) return 0;

  const std::string parameters(bytes.substr(kIntroducerLength, end - kIntroducerLength));
  const char action = bytes[1] == '[' ? bytes[end] : '\0';
  if (action == 'H') {
    const std::vector<std::string> fields = SplitFields(parameters, ';');
    row_ = std::stoi(fields.at(0));
    column_ = std::stoi(fields.at(1));
  } else if (action == 'm') {
    rendition_ = parameters;
  } else if (action == 'J') {
    rows_.fill({});
  } else if (parameters == "?1049" && (action == 'h') != alternate_) {
    SwitchScreen();
  } else if (!Contains("hlq", action)) {
    ADD_FAILURE() << "Unexpected sequence " << ::testing::PrintToString(bytes.substr(0, end + 1));
  }
  return end + 1;
}

// As xterm does: the alternate screen starts empty, and leaving it puts the cursor back where it was.
void TestTerminal::SwitchScreen() {
  // The main screen waits in other_rows_ meanwhile, so clearing rows_ after the swap leaves it
  // intact.
  std::swap(rows_, other_rows_);
  alternate_ = !alternate_;
  if (alternate_) {
    rows_.fill({});
    saved_place_ = {column_, row_};
  } else {
    std::tie(column_, row_) = saved_place_;
  }
}

size_t TestTerminal::TakeCharacter(std::string_view bytes) {
  const char first = bytes.front();
  // The leading one bits of the first byte give the length in UTF-8: 0x41 has none and counts as
  // 1, 0xE2 has three.
  const auto length = static_cast<size_t>(std::max(1, std::countl_one(static_cast<uint8_t>(first))));
  if (bytes.size() < length) return 0;

  if (first == ascii::kCr) {
    column_ = 1;
  } else if (first == ascii::kLf && row_ < kRows) {
    // A line feed keeps the column; only on the last row does it scroll.
    ++row_;
  } else if (first == ascii::kLf) {
    std::shift_left(rows_.begin(), rows_.end(), 1);
    rows_.back() = {};
  } else if (kControlChars.Has(first) || first == ascii::kDel) {
    EXPECT_EQ(first, ascii::kBel);
  } else if (column_ <= kColumns) {
    const auto row = static_cast<size_t>(row_ - 1);
    rows_.at(row).at(static_cast<size_t>(column_++ - 1)) = {std::string(bytes.substr(0, length)), rendition_};
    // The count belongs to the place on the screen: scrolling does not move it along with the
    // text.
    ++writes_.at(row);
  }
  return length;
}

}  // namespace qx::test
