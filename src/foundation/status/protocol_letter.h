// The letter by which the session window names the transfer protocol of the current file.
#pragma once

namespace qx {

enum class TransferProtocolLetter : char {
  kNone = ' ',
  kZmodem = 'Z',
  kZmodem32 = '3',
  kSealink = 'S',
  kSealinkOverdrive = 'O',
  kXmodem = 'X',
  kXmodem1k = '1',
  kTelink = 'T',
  kFax = 'F',
};

}  // namespace qx
