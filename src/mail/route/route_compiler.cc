#include "mail/route/route_compiler.h"

#include "foundation/files/file_ops.h"
#include "foundation/files/paths.h"
#include "foundation/files/text_line_reader.h"
#include "foundation/status/file_error.h"
#include "foundation/status/status_line.h"
#include "foundation/time/now.h"
#include "mail/route/route_parser.h"
#include "platform/host_path.h"
#include "startup/config/directories.h"

namespace qx {
namespace {

class RouteCompiler : public TextLineReader {
 public:
  CompileResult Compile() {
    // Taken before the text is read, so that an edit made meanwhile is noticed next time.
    const UnixTime source_time = KesGetFileTime(source_).value_or(0);
    if (!Open(source_, kReadDenyWrite)) return CannotStart(source_, LastError());
    if (!KesFileOpenOrCreate(target_, kUpdateDenyWrite, output_)) return CannotStart(target_);

    const CompileResult result = Translate(source_time);
    if (result == CompileResult::kCompiled) {
      ShowStatus(StatusMode::kActivity, "  Compiled " + HostPath(target_) + " successfully");
    } else {
      KesFileAbandon(output_);
      KesDeleteFile(target_);
    }
    return result;
  }

 private:
  static CompileResult CannotStart(const std::string& name, KesErrorCode error = LastKesError) {
    ShowFileError(name, error);
    return CompileResult::kCannotStart;
  }

  bool ProcessLine(const std::string& line) override { return parser_.ParseLine(line); }

  CompileResult Translate(UnixTime source_time) {
    ProcessAll();
    if (LastError() != KesErrorCode::kNone) return CannotStart(source_, LastError());
    if (const RouteParser::SyntaxError& error = parser_.Error(); error.Kind != RouteError::kNone) {
      for (const std::string& message : error.Messages) {
        ShowStatus(StatusMode::kActivity, "? " + FileNamePart(HostPath(source_)) + ": " + message);
      }
      ShowStatus(StatusMode::kActivity, "? " + HostPath(source_) + ": " + RouteErrorText(error.Kind));
      return CompileResult::kFailed;
    }
    if (WriteOutput(source_time)) return CompileResult::kCompiled;
    ShowFileError(target_);
    return CompileResult::kFailed;
  }

  // The time comes last: it is what marks the file as current.
  bool WriteOutput(UnixTime source_time) {
    const RouteBinaryHeader header{.CompileTime = UnixTimeNow(), .SourceTime = source_time};
    return KesFileWriteAll(output_, header.Encode()) && KesFileWriteAll(output_, parser_.Tokens()) &&
           KesFileTruncate(output_) && KesFileSetTime(output_, source_time) && KesFileClose(output_);
  }

  const std::string source_ = SystemFile(kRouteFileName);
  const std::string target_ = RouteBinaryPath();
  KesFile output_;
  RouteParser parser_;
};

}  // namespace

CompileResult CompileRouteFile() { return RouteCompiler().Compile(); }

}  // namespace qx
