// The fuzz targets. Each runs one input in a station that has just been reset. Its seeds are in seeds/<name>/.
#pragma once

#include "fuzz/input.h"
#include "fuzz/station.h"

namespace qx::test {

// What arrives on the line. The first two go on into the mail session.
void FuzzEmsi(const FuzzInput& input, FuzzStation& station);
void FuzzYooHoo(const FuzzInput& input, FuzzStation& station);
// The handshakes alone, on a line in memory in the place of the port.
void FuzzEmsiHandshake(const FuzzInput& input, FuzzStation& station);
void FuzzYooHooHandshake(const FuzzInput& input, FuzzStation& station);
void FuzzIemsi(const FuzzInput& input, FuzzStation& station);
void FuzzZmodem(const FuzzInput& input, FuzzStation& station);
void FuzzXmodem(const FuzzInput& input, FuzzStation& station);
void FuzzEmulation(const FuzzInput& input, FuzzStation& station);

// Files.
void FuzzPacket(const FuzzInput& input, FuzzStation& station);
void FuzzRequest(const FuzzInput& input, FuzzStation& station);
void FuzzNodelist(const FuzzInput& input, FuzzStation& station);
void FuzzIndex(const FuzzInput& input, FuzzStation& station);
void FuzzRoute(const FuzzInput& input, FuzzStation& station);
void FuzzScript(const FuzzInput& input, FuzzStation& station);

// The program has ended, which is a finding unless the target catches it.
struct ProgramEnded {
  int Errorlevel;
};

}  // namespace qx::test
