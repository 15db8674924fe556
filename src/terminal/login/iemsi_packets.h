// The contents of the two packets of an IEMSI login.
#pragma once

#include <string>
#include <string_view>

namespace qx {

// The fields of EMSI_ICI: who the user is, by the current profile, and what this terminal can do.
std::string IemsiClientFields();

// Takes the host's program, name, location and operator from the fields of its EMSI_ISI, and logs them.
void TakeIemsiServerFields(std::string_view fields);

// The eight digits that end a packet. `header` is its name and length, without the asterisks.
std::string IemsiCrcDigits(std::string_view header, std::string_view fields);

}  // namespace qx
