#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/text/char_set.h"
#include "toolkit/directory_list.h"

// What the file picker and the file selection dialog share.

namespace qx {

// What a file-name field accepts, after typed letters have become capitals.
inline constexpr CharSet kFileNameChars =
    CharSet("!#$%&'()*-./:?@[\\]^_{}~\xA8") | kDigits | CharSet::Range('A', 'Z') | CharSet::Range(0x80, 0xA5);
// What a field accepts that keeps a path as it is typed, so that a person sees the names' own case.
inline constexpr CharSet kPathChars = kFileNameChars | CharSet::Range('a', 'z');

// A directory list that reports its errors and describes the file under the bar on an info line.
class FileListWindow : public DirectoryList {
 public:
  // `info_row` counts inside the frame.
  FileListWindow(const Rect& interior, const DirectoryListOptions& options, int info_row,
                 const WindowStyle& style = g_window_style)
      : DirectoryList(interior, options, style), info_row_(info_row) {}

  // Shows the mask's files, or an error box and what it showed before.
  bool ShowMask(std::string_view mask);

  // Lets the operator edit the mask on the info line; none unless a text was entered.
  std::optional<std::string> AskForMask();
  // The full form of a typed mask; one without a directory lies in the list's.
  std::string InThisDirectory(std::string_view mask) const;

  // Like `Process`, with Left and Right moving between the columns.
  Command ProcessColumns();

 protected:
  void EnterDirectory(const std::string& mask) override { ShowMask(mask); }
  void Update() override;

 private:
  void WriteInfo(std::string_view text) const;

  int info_row_;
};

// The path in capitals, as the programs keep file names, unless that would lead to another file of the host.
std::string CapitalisedPath(std::string_view path);

struct KeyHint {
  std::string_view KeyName;
  std::string_view Action;
};

// As "F3-New mask  Esc-Abort", with the key names highlighted.
std::string KeyHelpLine(std::initializer_list<KeyHint> hints, std::string_view gap = "  ");

}  // namespace qx
