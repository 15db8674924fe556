/*
 * Turns the text of the configuration into a Station. It starts from the default station, learns
 * the length limits of its texts, and passes each parsed section to the function that
 * kSectionKinds names for it. Problems from parsing, reading and the final check gather in one
 * ReadContext and go to the caller, who must look at them before using the station.
 */
#include <algorithm>

#include "qxsetup/sections.h"
#include "startup/config/setup_layout.h"

namespace qx {
namespace {

struct SectionKind {
  std::string_view Name;
  void (*Read)(SectionReader&, Station&);
};

// The names must be in lower case, as the parser delivers them. The order here has no effect;
// sections are read in the order of the text.
constexpr SectionKind kSectionKinds[] = {
    {"system", ReadSystem},
    {"directories", ReadDirectories},
    {"display", ReadDisplay},
    {"mailer", ReadMailer},
    {"sounds", ReadSounds},
    {"modem", ReadModem},
    {"responses", ReadResponses},
    {"bbs", ReadBbs},
    {"fax", ReadFax},
    {"requests", ReadRequests},
    {"terminal", ReadTerminal},
    {"profile", ReadProfile},
    {"default_event", ReadDefaultEvent},
    {"user", ReadUser},
    {"aka_rule", ReadAkaRule},
    {"domain", ReadDomain},
    {"external_mail", ReadExternalMail},
    {"user_key", ReadUserKey},
    {"event", ReadEvent},
    {"password", ReadPassword},
    {"protected_file", ReadProtectedFile},
    {"modem_rule", ReadModemRule},
};

// Learns the length of every text from the layout of SETUP.QX, so that no limit is written down twice.
struct LimitCollector {
  // The address of the field is the key, so the limits are good only for the very SetupFile that
  // was mapped, and only while it stays in place.
  void Text(size_t /*offset*/, size_t length, const std::string& field) const { (*Limits)[&field] = length; }
  void Number(size_t /*offset*/, const auto& /*field*/) const {}
  void Raw(size_t /*offset*/, std::span<const uint8_t> /*field*/) const {}

  TextLimits* Limits;
};

void CheckComplete(const SetupFile& setup, ReadContext& context) {
  if (setup.System.MainAddress() == NetAddress{}) context.Problems.push_back({0, "[system] needs an address"});
  if (setup.System.ConfiguredUsers[0].Name.empty()) context.Problems.push_back({0, "a [user] is needed: the sysop"});
  if (setup.Directories.System.empty() || setup.Directories.System.find('$') != std::string::npos) {
    context.Problems.push_back({0, "the system directory must be given without macros"});
  }
  // A text that Store found too long has been reported with its line, and would be named again
  // below.
  if (!context.Problems.empty()) return;
  // This catches texts that did not pass through Store, such as defaults built from a long
  // directory name.
  for (const auto& [field, limit] : context.Limits) {
    if (field->size() <= limit) continue;
    context.Problems.push_back({0, "\"" + *field + "\" is longer than " + std::to_string(limit) + " characters"});
  }
}

}  // namespace

Station ReadStation(std::string_view text, const std::string& directory, IniProblems& problems) {
  Station station = DefaultStation(directory);
  ReadContext context{.BaseDirectory = directory, .Limits = {}, .Problems = {}};
  // This has to come before the first section is read, because Text, Name and Path look up their
  // limits here.
  setup_layout::MapSetupFile(FieldMap(LimitCollector{&context.Limits}), station.Setup);

  for (const IniSection& section : ParseIni(text, context.Problems)) {
    const auto* kind = std::ranges::find(kSectionKinds, section.Name, &SectionKind::Name);
    if (kind == std::end(kSectionKinds)) {
      context.Problems.push_back({section.Line, "unknown section [" + section.Name + "]"});
      continue;
    }
    SectionReader reader(section, context);
    kind->Read(reader, station);
    // Only after the section's function has run is it known which keys nobody took.
    reader.ReportUnknownKeys();
  }
  std::ranges::stable_sort(context.Problems, {}, &IniProblem::Line);
  CheckComplete(station.Setup, context);
  problems = std::move(context.Problems);
  return station;
}

}  // namespace qx
