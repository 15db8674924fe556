#include "foundation/process/exit.h"

#include <new>
#include <utility>

#include "foundation/files/kes_error.h"
#include "foundation/text/numbers.h"
#include "platform/process.h"
#include "platform/signals.h"

namespace qx {
namespace {

// The close request borrows the number of the first run-time error.
constexpr KesErrorCode kCloseRequestError = KesErrorCode::kDivisionByZero;

std::function<int(int)> g_exit_procedure;
bool g_handler_installed = false;
bool g_halting = false;

[[noreturn]] void RaiseRunTimeError(KesErrorCode error, std::string text) {
  g_exception.ExceptionText = std::move(text);
  g_exception.ExceptionFatal = true;
  Halt(static_cast<int>(error));
}

std::string AccessText(Fault::Access access) {
  switch (access) {
    case Fault::Access::kRead:
      return " [Read]";
    case Fault::Access::kWrite:
      return " [Write]";
    case Fault::Access::kExecute:
      return " [Exec]";
    default:
      return "";
  }
}

KesErrorCode ErrorOf(Fault::Kind kind) {
  switch (kind) {
    case Fault::Kind::kDivisionByZero:
      return KesErrorCode::kDivisionByZero;
    case Fault::Kind::kIntegerOverflow:
      return KesErrorCode::kRangeCheck;
    case Fault::Kind::kStackOverflow:
      return KesErrorCode::kStackOverflow;
    case Fault::Kind::kAccessViolation:
      return KesErrorCode::kAccessViolation;
    default:
      return KesErrorCode::kUnhandledException;
  }
}

void OsExceptionHandler(const Fault& fault) {
  const KesErrorCode error = ErrorOf(fault.What);
  std::string text = fault.What == Fault::Kind::kIntegerOverflow ? "Integer overflow" : KesErrorText(error);
  if (fault.What == Fault::Kind::kAccessViolation) text += AccessText(fault.How);
  RaiseRunTimeError(error, text + " (@" + LongToHex(static_cast<uint32_t>(fault.CodeOffset)) + ")");
}

void OnHeapOverflow() {
  std::set_new_handler(nullptr);
  RaiseRunTimeError(KesErrorCode::kHeapOverflow, KesErrorText(KesErrorCode::kHeapOverflow));
}

}  // namespace

void Halt(int exit_code) {
  g_halting = true;
  if (const auto procedure = std::exchange(g_exit_procedure, nullptr)) exit_code = procedure(exit_code);
  EndProcess(exit_code & kErrorlevelMask);
}

void SetExitProcedure(std::function<int(int exit_code)> procedure) { g_exit_procedure = std::move(procedure); }

void InstallExceptionHandler() {
  g_exception = {};
  g_handler_installed = true;
  CatchSignals(OsExceptionHandler);
  std::set_new_handler(OnHeapOverflow);
}

void RemoveExceptionHandler() {
  g_exception = {};
  g_handler_installed = false;
  CatchSignals(nullptr);
  std::set_new_handler(nullptr);
}

void CheckCloseRequest() {
  if (!g_handler_installed || g_halting || !CloseRequestPending()) return;
  g_exception.CloseRequested = true;
  RaiseRunTimeError(kCloseRequestError, "Program terminated by user (close request)");
}

}  // namespace qx
