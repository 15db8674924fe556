#include "platform/signals.h"

#include <ucontext.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>

#include "platform/tty.h"

// Where the linker put the start of this executable.
extern "C" const char __executable_start;  // NOLINT(bugprone-reserved-identifier)

namespace qx {
namespace {

// A handler that runs on damaged data may never finish.
constexpr unsigned kFaultHandlerSeconds = 15;

// An access this close to the stack pointer has run off the stack.
constexpr uintptr_t kStackReach = 0x10000;

std::atomic<bool> g_close_requested = false;
std::atomic<FaultHandler> g_fault_handler = nullptr;
pid_t g_main_thread = 0;
std::array<char, 0x40000> g_fault_stack;

struct Registers {
  uintptr_t Instruction = 0;
  uintptr_t Stack = 0;
  Fault::Access Access = Fault::Access::kUnknown;
};

Registers ReadRegisters([[maybe_unused]] const ucontext_t& context) {
#if defined(__x86_64__)
  constexpr greg_t kWriteFault = 0x02;
  constexpr greg_t kFetchFault = 0x10;
  const auto& values = context.uc_mcontext.gregs;
  Registers registers{static_cast<uintptr_t>(values[REG_RIP]), static_cast<uintptr_t>(values[REG_RSP])};
  registers.Access = (values[REG_ERR] & kWriteFault) != 0 ? Fault::Access::kWrite : Fault::Access::kRead;
  if ((values[REG_ERR] & kFetchFault) != 0) registers.Access = Fault::Access::kExecute;
  return registers;
#elif defined(__aarch64__)
  return {context.uc_mcontext.pc, context.uc_mcontext.sp};
#else
  return {};
#endif
}

Fault DescribeFault(int signal, const siginfo_t& info, const Registers& registers) {
  Fault fault;
  fault.CodeOffset = registers.Instruction - reinterpret_cast<uintptr_t>(&__executable_start);
  if (signal == SIGFPE) {
    fault.What = info.si_code == FPE_INTOVF ? Fault::Kind::kIntegerOverflow : Fault::Kind::kDivisionByZero;
  } else if (signal == SIGSEGV || signal == SIGBUS) {
    const bool from_hardware = info.si_code > 0;
    const bool near_stack =
        reinterpret_cast<uintptr_t>(info.si_addr) - (registers.Stack - kStackReach) < 2 * kStackReach;
    fault.What = from_hardware && near_stack ? Fault::Kind::kStackOverflow : Fault::Kind::kAccessViolation;
    if (from_hardware) fault.How = registers.Access;
  }
  return fault;
}

void EndInTheHostsWay(int signal) {
  tty::RestoreInEmergency();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void OnFault(int signal, siginfo_t* info, void* context) {
  // Taken away first, so that a fault inside the handler ends the process.
  const FaultHandler handler = gettid() == g_main_thread ? g_fault_handler.exchange(nullptr) : nullptr;
  if (handler != nullptr) {
    std::signal(SIGALRM, EndInTheHostsWay);
    alarm(kFaultHandlerSeconds);
    handler(DescribeFault(signal, *info, ReadRegisters(*static_cast<ucontext_t*>(context))));
  }
  EndInTheHostsWay(signal);
}

void OnCloseRequest(int signal) {
  g_close_requested = true;
  // The main thread may be waiting for a child, and only a signal of its own ends that wait.
  if (gettid() != g_main_thread) tgkill(getpid(), g_main_thread, signal);
}

}  // namespace

void CatchSignals(FaultHandler handler) {
  g_main_thread = gettid();
  g_fault_handler = handler;

  for (const int signal : {SIGINT, SIGQUIT, SIGPIPE}) std::signal(signal, SIG_IGN);

  struct sigaction close_action {};
  close_action.sa_handler = OnCloseRequest;
  for (const int signal : {SIGTERM, SIGHUP}) sigaction(signal, &close_action, nullptr);

  const stack_t stack{g_fault_stack.data(), 0, g_fault_stack.size()};
  sigaltstack(&stack, nullptr);
  struct sigaction fault_action {};
  fault_action.sa_sigaction = OnFault;
  fault_action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
  for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(signal, &fault_action, nullptr);
}

bool CloseRequestPending() { return g_close_requested; }

}  // namespace qx
