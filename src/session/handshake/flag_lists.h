// Lists of nodelist flags, such as ",CM,XA,V32B,".
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace qx {

// The modem flags that a connect line shows at the connection's bit rate, as in "H14,V42B".
std::string ModemFlagsFromConnect(std::string_view connect_line, int bit_rate);

// One list, with a comma at each end; empty when all of them are.
std::string JoinFlagLists(std::initializer_list<std::string_view> lists);

}  // namespace qx
