// Usage: qx_fuzz --target=NAME [libFuzzer's arguments]
// The program works in the station's directory, so paths in the arguments must be absolute.
#include <cstdlib>
#include <span>

#include "foundation/files/file_ops.h"
#include "foundation/files/kes_file.h"
#include "foundation/process/exit.h"
#include "fuzz/fence.h"
#include "fuzz/targets.h"
#include "platform/process.h"

namespace qx::test {
namespace {

constexpr struct Target {
  std::string_view Name;
  void (*Run)(const FuzzInput&, FuzzStation&);
} kTargets[] = {
    {"emsi", FuzzEmsi},
    {"yoohoo", FuzzYooHoo},
    {"iemsi", FuzzIemsi},
    {"zmodem", FuzzZmodem},
    {"emsi_handshake", FuzzEmsiHandshake},
    {"yoohoo_handshake", FuzzYooHooHandshake},
    {"xmodem", FuzzXmodem},
    {"emulation", FuzzEmulation},
    {"packet", FuzzPacket},
    {"request", FuzzRequest},
    {"nodelist", FuzzNodelist},
    {"index", FuzzIndex},
    {"route", FuzzRoute},
    {"script", FuzzScript},
};

const Target* g_target = nullptr;

// No input may run unless the fence holds, whatever has become of the platform's calls.
void ProveFence(const FuzzStation& station) {
  const std::string outside = station.Path("SYS/../dirs");
  const Fence fence(station.Path("SYS/"), {""}, Fence::Crossing::kRefused);
  int exit_code = 0;
  Require(!ReadWholeFile(outside) && !WriteWholeFile(outside, {}) && !KesDeleteFile(outside) &&
              RenameFile(outside, station.Path("SYS/dirs")) != KesErrorCode::kNone &&
              MakeDirectories(station.Path("new")) != KesErrorCode::kNone &&
              RunChild(std::vector<std::string>{"/bin/true"}, kNoHandle, exit_code) != KesErrorCode::kNone,
          "the fence holds");
}

FuzzStation& Station() {
  static FuzzStation station;
  return station;
}

void RunInput(std::string_view text) {
  SetExitProcedure([](int exit_code) -> int { throw ProgramEnded{exit_code & kErrorlevelMask}; });
  // That would take most of the time of a target that never uses the station.
  if (g_target->Run != FuzzEmulation) Station().Reset();
  try {
    g_target->Run(FuzzInput(text), Station());
  } catch (const ProgramEnded& end) {
    Require(false, "the program goes on, but it ended with errorlevel " + std::to_string(end.Errorlevel));
  }
}

}  // namespace

// The program allocates for every string; a short trace of each allocation is much cheaper.
extern "C" const char* __asan_default_options() { return "malloc_context_size=2:quarantine_size_mb=32"; }

extern "C" int LLVMFuzzerInitialize(int* count, char*** arguments) {
  for (const std::string argument : std::span(*arguments, *count)) {
    for (const Target& target : kTargets) {
      if (argument == "--target=" + std::string(target.Name)) g_target = &target;
    }
  }
  if (g_target == nullptr) {
    WriteStandardError("Name a target with --target=\n");
    std::exit(EXIT_FAILURE);
  }
  ProveFence(Station());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RunInput(AsText(std::span(data, size)));
  return 0;
}

}  // namespace qx::test
