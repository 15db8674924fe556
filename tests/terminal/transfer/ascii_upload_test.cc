#include "terminal/transfer/ascii_upload.h"

#include "support/file_faults.h"
#include "terminal/terminal_fixture.h"

namespace qx::test {
namespace {

class AsciiUploadTest : public TerminalTest {
 protected:
  std::string Upload(std::string_view text, AsciiSettings settings) {
    settings.FileName = directory_.Write("text", text);
    AsciiUpload upload;
    upload.Start(settings);
    std::string sent;
    while (upload.Active()) upload.Step([&](char character) { sent += character; });
    return sent;
  }
};

TEST_F(AsciiUploadTest, LineEnds) {
  EXPECT_EQ(Upload("A\r\n\r\n", {}), "A\r\n\r\n");
  EXPECT_EQ(Upload("\r\nA\r\n\r\n", {.AsciiExpand = true}), " \r\nA\r\n \r\n");
  EXPECT_EQ(Upload("A\r\n\r\nB\n", {.AsciiCrOnly = true, .AsciiExpand = true}), "A\r \rB\n");
  EXPECT_EQ(Upload("before\x1A" + std::string(200, 'x'), {}), "before");
  EXPECT_EQ(Upload(std::string(256, 'x'), {.DelayHundredths = 0}), std::string(256, 'x'));
}

TEST_F(AsciiUploadTest, LongDelaysAreWholeTenths) {
  Upload("ab", {.DelayHundredths = 25});
  EXPECT_EQ(clock_.ElapsedMs(), 400);
  Upload("ab", {.DelayHundredths = 5});
  EXPECT_EQ(clock_.ElapsedMs(), 500);
}

TEST_F(AsciiUploadTest, AReadErrorEndsIt) {
  FileFaults faults;
  faults.Fail(FileOperation::kRead, "text", KesErrorCode::kAccessDenied, 1);
  operator_.Sees("Access denied").Press(Key::kEsc);
  EXPECT_EQ(Upload(std::string(300, 'x'), {.DelayHundredths = 0}).size(), 128);
}

}  // namespace
}  // namespace qx::test
