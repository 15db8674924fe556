/*
 * Reads small text files through a reader that cleans each line and hands it to an overridden
 * method. The collector stores lines with their offsets, so a test can see both what was skipped
 * and where the reader stood.
 */
#include "foundation/files/text_line_reader.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/file_faults.h"
#include "support/temp_dir.h"

namespace qx {
namespace {

using Lines = std::vector<std::string>;

struct Collector : TextLineReader {
  // Returning false ends ProcessAll, so the line "stop" is recorded but nothing after it.
  bool ProcessLine(const std::string& line) override {
    Seen.push_back(std::to_string(LineStartOffset()) + ':' + line);
    return line != "stop";
  }

  Lines Seen;
};

TEST(TextLineReader, CutsCleansAndCountsLines) {
  const test::TempDir dir;
  Collector reader;
  ASSERT_TRUE(reader.Open(dir.Write("f", "ab\r\n;c\n  d\te ;f;g\r \n" + std::string(30000, 'x') + "\nlast\x1A")));
  reader.ProcessAll();
  // Offsets count raw bytes, including what is cleaned away: 4 for the first line and 3 for the
  // comment put the next at 7. The long line is cut to 255 characters, yet the following one
  // starts at 20 + 30,001.
  EXPECT_EQ(reader.Seen, (Lines{"0:ab", "7:d e", "20:" + std::string(255, 'x'), "30021:last"}));
  EXPECT_EQ(reader.LastError(), KesErrorCode::kNone);
}

TEST(TextLineReader, CanKeepEveryCharacterAndBeStopped) {
  const test::TempDir dir;
  Collector reader;
  reader.SetCommentChar(std::nullopt);
  ASSERT_TRUE(reader.Open(dir.Write("f", ";a\n\x01z\nstop\nunread\n")));
  reader.ProcessAll();
  EXPECT_EQ(reader.Seen, (Lines{"0:;a", "3:\x01z", "6:stop"}));
  ASSERT_TRUE(reader.Rewind());
  EXPECT_EQ(reader.ReadLine(), ";a");
}

TEST(TextLineReader, AReadErrorIsNotTheEndAndGivesNoHalfLine) {
  const test::TempDir dir;
  Collector reader;
  EXPECT_FALSE(reader.Open("/dev/null"));
  EXPECT_EQ(reader.LastError(), KesErrorCode::kFileIsDevice);

  test::FileFaults faults;
  faults.Fail(FileOperation::kRead, "list", KesErrorCode::kReadError, 1);
  ASSERT_TRUE(reader.Open(dir.Write("list", "whole\nhalf")));
  reader.ProcessAll();
  // The text after the last line end is dropped, since the error leaves open how it would have
  // gone on.
  EXPECT_EQ(reader.Seen, Lines{"0:whole"});
  EXPECT_EQ(reader.LastError(), KesErrorCode::kReadError);
}

}  // namespace
}  // namespace qx
