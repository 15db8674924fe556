#pragma once

#include <optional>
#include <string_view>

#include "foundation/files/write_buffer.h"
#include "foundation/time/deadline.h"
#include "nodelist_manager/database/manager_database.h"
#include "nodelist_manager/export/export_request.h"
#include "toolkit/window.h"

namespace qx {

// What every format needs while it is written: the output, the progress window, and the reasons to stop.
class ExportRun {
 public:
  ExportRun(const ExportRequest& request, KesFile& file);

  const ExportRequest& Request() const { return request_; }

  // The file's header goes before the first text, even an empty one. After a write error nothing more is written.
  void Write(std::string_view text);

  void CountProcessed() { ++processed_; }
  void CountExported() { ++exported_; }

  // False after Esc or a failure. Once a second it shows the counts and looks at the keyboard.
  [[nodiscard]] bool GoOn();
  // The same at once.
  [[nodiscard]] bool GoOnAfterUpdate();

  // The database lacks what its index promises, or has no entry at all.
  void FailOnDatabase();

  // Writes out what is left and closes the file. The result is the first failure of the run.
  [[nodiscard]] std::optional<NodelistDbError> Finish();

 private:
  void FailOnFile();
  [[nodiscard]] bool FileFailed() const { return error_ && error_->Code == NodelistDbCode::kFileError; }

  const ExportRequest& request_;
  KesFile& file_;
  WriteBuffer buffer_;
  Window window_;
  Deadline next_update_;
  int processed_ = 0;
  int exported_ = 0;
  bool header_written_ = false;
  bool aborted_ = false;
  std::optional<NodelistDbError> error_;
};

}  // namespace qx
