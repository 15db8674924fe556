#include "terminal/transfer/download.h"

#include "terminal/terminal_fixture.h"
#include "toolkit/glyphs.h"

namespace qx::test {
namespace {

using DownloadTest = TerminalTest;

// Without carrier each transfer ends at once.
TEST_F(DownloadTest, TheDirectoryCanBeBrowsedForAndIsRemembered) {
  directory_.MakeDir("down/games");
  g_terminal_config.DownloadDirectory = directory_.Path("down");
  g_terminal.DefaultProtocol = TerminalProtocol::kTelink;
  Downloader downloader;
  operator_.Press(Key::kEnter).Sees("Receive Zmodem").Press(Key::kF10).Sees("[-games-]");
  operator_.Press(Key::kDown).Press(Key::kEnter).Press(Key::kF10);
  downloader.DownloadDialog();

  operator_.Type("s")
      .Sees("Receive SEAlink")
      .Sees("Path: " + directory_.Path("down/games/") + glyph::kLightShade)
      .Press(Key::kEsc);
  downloader.DownloadDialog();
}

TEST_F(DownloadTest, TheNameOfAnXmodemFileDoesNotBecomeADirectory) {
  g_terminal_config.DownloadDirectory = directory_.MakeDir("down");
  Downloader downloader;
  operator_.Type("x").Sees("Receive Xmodem").Type(directory_.Path("down/ONE.BIN")).Press(Key::kEnter);
  downloader.DownloadDialog();

  operator_.Type("z").Sees("Path: " + directory_.Path("down/") + glyph::kLightShade).Press(Key::kEsc);
  downloader.DownloadDialog();
}

TEST_F(DownloadTest, AnAutomaticStartAsksWhenNoDirectoryIsKnown) {
  operator_.Sees("Path:").Press(Key::kEsc);
  Downloader().AutoDownload();
}

}  // namespace
}  // namespace qx::test
