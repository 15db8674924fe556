// A reader for each kind of section. examples/station.ini describes the keys.
#pragma once

#include "qxsetup/section_reader.h"
#include "qxsetup/station.h"

namespace qx {

// Settings. When such a section comes again, its values replace the earlier ones.
void ReadSystem(SectionReader& in, Station& station);
void ReadDirectories(SectionReader& in, Station& station);
void ReadDisplay(SectionReader& in, Station& station);
void ReadMailer(SectionReader& in, Station& station);
void ReadSounds(SectionReader& in, Station& station);
void ReadModem(SectionReader& in, Station& station);
void ReadResponses(SectionReader& in, Station& station);
void ReadBbs(SectionReader& in, Station& station);
void ReadFax(SectionReader& in, Station& station);
void ReadRequests(SectionReader& in, Station& station);
void ReadTerminal(SectionReader& in, Station& station);
void ReadProfile(SectionReader& in, Station& station);
void ReadDefaultEvent(SectionReader& in, Station& station);

// Lists. Each such section adds an entry.
void ReadUser(SectionReader& in, Station& station);
void ReadAkaRule(SectionReader& in, Station& station);
void ReadDomain(SectionReader& in, Station& station);
void ReadExternalMail(SectionReader& in, Station& station);
void ReadUserKey(SectionReader& in, Station& station);
void ReadEvent(SectionReader& in, Station& station);
void ReadPassword(SectionReader& in, Station& station);
void ReadProtectedFile(SectionReader& in, Station& station);
void ReadModemRule(SectionReader& in, Station& station);

}  // namespace qx
