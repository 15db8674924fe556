// SEAlink ends laid out by hand, for a station on the far side of the modem stand-in.
#pragma once

#include <string>
#include <string_view>

#include "support/test_exchange.h"

namespace qx::test {

// A sender that offers Overdrive but, as some do, stops after `window` unacknowledged blocks until an ACK comes. It
// takes any other answer for an error and gives up: the reason is the result, empty when the file and the end of the
// batch went out.
std::string SendWaitingForAcks(TestCaller& line, std::string_view name, std::string_view data, int window = 127);

}  // namespace qx::test
