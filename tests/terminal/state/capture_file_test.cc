#include "terminal/state/capture_file.h"

#include "foundation/files/file_ops.h"
#include "foundation/files/kes_file.h"
#include "support/file_faults.h"
#include "terminal/terminal_fixture.h"

namespace qx::test {
namespace {

class CaptureFileTest : public TerminalTest {
 protected:
  CaptureFileTest() { EXPECT_TRUE(ChangeDirectory(directory_.Path())); }

  void Start() {
    operator_.Sees("SESSION.CAP").Press(Key::kEnter);
    ToggleCaptureFile();
    ASSERT_TRUE(CaptureOpen());
  }

  static void Capture(std::string_view text) {
    for (const char character : text) CaptureChar(character);
  }

  std::string Captured() const { return directory_.Read("SESSION.CAP"); }
};

TEST_F(CaptureFileTest, EveryCharacterIsWrittenOnce) {
  Start();
  const std::string full(256, 'x');
  Capture(full + "ab");
  EXPECT_EQ(Captured(), full);
  FlushCaptureFile();
  Capture("c");
  operator_.Sees("Close capture file?").Type("c").Type("o");
  ToggleCaptureFile();
  EXPECT_TRUE(CaptureOpen());
  ToggleCaptureFile();
  Capture(full);
  EXPECT_EQ(Captured(), full + "abc");
}

TEST_F(CaptureFileTest, AFileThatCannotBeOpenedStartsNoCapture) {
  FileFaults faults;
  // The prompt twice tries whether the name can be created.
  faults.Fail(FileOperation::kCreate, "SESSION", KesErrorCode::kAccessDenied, /*spare=*/2);
  operator_.Press(Key::kEnter).Sees("Access denied").Press(Key::kEsc);
  ToggleCaptureFile();
  EXPECT_FALSE(CaptureOpen());
}

TEST_F(CaptureFileTest, EveryFailedWriteEndsTheCaptureWithAnError) {
  const std::function<void()> writers[] = {[] { Capture(std::string(300, 'x')); }, FlushCaptureFile, CloseCaptureFile};
  for (const auto& write : writers) {
    Start();
    Capture("text");
    FileFaults faults;
    faults.Fail(FileOperation::kWrite, "SESSION", KesErrorCode::kWriteError);
    operator_.Sees(KesErrorText(KesErrorCode::kWriteError)).Press(Key::kEsc);
    write();
    EXPECT_TRUE(operator_.Done());
    EXPECT_FALSE(CaptureOpen());
    directory_.Remove("SESSION.CAP");
  }
}

}  // namespace
}  // namespace qx::test
