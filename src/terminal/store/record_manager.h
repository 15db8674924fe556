// What the managers of profiles and of macro sets have in common.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "terminal/store/record_file.h"
#include "toolkit/command_window.h"

namespace qx {

// A window that shows one numbered record at a time, and lets the operator leaf through them, edit, add and choose.
class RecordManager : public CommandWindow {
 public:
  static constexpr std::string_view kAllCommands =
      "Enter-Select F4-Edit F5-Find F6-Default F10-Copy Del-Delete Ins-Add";

  struct Description {
    std::string_view FileName;
    size_t RecordSize;
    // The number of the file's first record. A lower one is built in.
    int FirstInFile;
    // What F6, and removing the file, choose.
    uint16_t DefaultNumber;
    std::string_view Title;
    int Rows;
    std::string_view NumberLabel;
    std::string_view Help;
    // As in "Remove all macro definitions?".
    std::string_view Subject;
  };

  // Shows record `first`, or record 0 when there is no such record. The number chosen; none after Esc or Alt-Q, which
  // is left waiting, or when the file cannot be opened. The file is held until the manager is destroyed.
  std::optional<uint16_t> Run(int first);

 protected:
  enum class Editing : uint8_t { kShown, kCopy, kNew };

  explicit RecordManager(const Description& description);

  bool HasRecords() const { return file_.Count() > 0; }
  int Shown() const { return shown_; }
  int NumberRow() const { return Height() - 1; }
  void ShowHelp(std::string_view help) const;
  // Writes what an editor has made: in the place of the shown record, or behind the last.
  void Store(Editing editing, ByteSpan record);

  // Takes the record that is now shown; with no bytes, what stands for number 0 outside the file.
  virtual void TakeRecord(const std::optional<Bytes>& record) = 0;
  virtual void DrawRecord() const = 0;
  virtual std::string NumberText() const = 0;
  virtual void Edit(Editing editing) = 0;
  // The number typed after F5 leads nowhere; `beyond_last` when it is a number but too high.
  virtual void RefuseNumber(bool beyond_last) const = 0;

 private:
  void Update() override;
  std::optional<Command> Step(Command command) override;
  int Last() const { return description_.FirstInFile + file_.Count() - 1; }
  void Browse(Command command);
  void Find();
  // False when the record cannot be read; the one shown then stays.
  bool GoTo(int number);
  void EditAndReload(Editing editing);
  bool ConfirmRemoval() const;

  Description description_;
  RecordFile file_;
  int shown_ = 0;
};

}  // namespace qx
