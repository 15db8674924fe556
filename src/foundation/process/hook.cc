#include "foundation/process/hook.h"

#include <cstdlib>
#include <string>

#include "platform/process.h"
#include "platform/screen.h"

namespace qx {
namespace {

HookBase* g_newest_hook = nullptr;

}  // namespace

HookBase::HookBase(const char* name) : name_(name), next_(std::exchange(g_newest_hook, this)) {}

void HookBase::AssertAllWired() {
  for (const HookBase* hook = g_newest_hook; hook != nullptr; hook = hook->next_) hook->AssertWired();
}

void HookBase::AssertWired() const {
  if (wired_) return;
  ReleaseTerminal();
  WriteStandardError("Internal error: the hook \"" + std::string(name_) + "\" is not wired\n");
  std::abort();
}

}  // namespace qx
