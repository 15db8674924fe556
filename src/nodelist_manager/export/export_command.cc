/*
 * Checks the words of an export command line, makes an ExportRequest of them and carries it out.
 * Parsing stops at the first word that is wrong, leaves the reason in g_manager and returns no
 * request. RunExport holds the database open around WriteExport, which creates the output file and
 * passes an ExportRun to the function for the chosen format. Errors met on the way are collected
 * from the run at the end.
 */
#include "nodelist_manager/export/export_command.h"

#include <algorithm>
#include <array>
#include <utility>

#include "foundation/files/file_ops.h"
#include "foundation/text/strings.h"
#include "line/nodelist/nodelist_files.h"
#include "nodelist_manager/export/export_formats.h"
#include "nodelist_manager/manager_state.h"

namespace qx {
namespace {

// The order is that of the command line. The verb sits at 0, so the count is 6 for the five
// parameters named in the message.
enum Parameter { kVerb, kMode, kOutputFile, kIncludeGroups, kExcludeGroups, kOptions, kParameterCount };

constexpr char kNoGroups = '!';
constexpr CharSet kExcludableGroups = CharSet::Range('A', 'Z') | CharSet::Range(kSourceRawNodelist, kSourcePointList);
// The source of a phone line can be asked for but not excluded.
constexpr CharSet kIncludableGroups = kExcludableGroups | CharSet::Range(kSourcePhoneLine, kSourcePhoneLine);

// The position of a character selects its option: "YNNNNN" sets kNoNodePhones alone, "NNNNNY"
// kOmitPoints alone.
constexpr std::array kOptionOrder = {ExportOption::kNoNodePhones, ExportOption::kNoPointPhones,
                                     ExportOption::kOmitHold,     ExportOption::kOmitDown,
                                     ExportOption::kOmitPrivate,  ExportOption::kOmitPoints};
constexpr CharSet kOptionOn = "YJ1";
constexpr CharSet kOptionOff = "N0";

struct ModeName {
  std::string_view Name;
  ExportMode Mode;
};

constexpr auto kModes = std::to_array<ModeName>({
    {"NLIST", ExportMode::kNodelist},
    {"PLIST", ExportMode::kPointList},
    {"PBOOK", ExportMode::kPhoneBook},
    {"QXVPK", ExportMode::kNameList},
    {"ZLIST", ExportMode::kZones},
    {"ZRLIST", ExportMode::kRegions},
    {"ZRHLIST", ExportMode::kHosts},
    {"STATS", ExportMode::kStatistics},
});

void ReportFailure(const NodelistDbError& error) {
  g_manager.EndWith(ManagerResult::kExportDatabaseError, NodelistDbErrorText(error));
}

// Returning nullopt_t lets parsers with different result types report and leave in one statement.
std::nullopt_t Refuse(std::string message) {
  g_manager.EndWith(ManagerResult::kParameterError, std::move(message));
  return std::nullopt;
}

// `wildcard` ends the list, which is then `wildcard_groups` whatever came before.
std::optional<std::string> ParseGroups(const std::string& parameter, const CharSet& groups, char wildcard,
                                       const std::string& wildcard_groups) {
  // With '*' as the wildcard, "ab" gives "AB" and "ab*" gives "*". Without a wildcard, end is npos
  // and substr takes the whole parameter.
  const size_t end = parameter.find(wildcard);
  std::string list = UpperCaseStr(parameter.substr(0, end));
  if (!AllCharsInSet(list, groups)) return Refuse("Invalid <ExcGroups> parameter specified (" + parameter + ')');
  return end == std::string::npos ? list : wildcard_groups;
}

std::optional<Flags<ExportOption>> ParseOptions(const std::string& parameter) {
  const std::string text = UpperCaseStr(parameter);
  const std::string invalid = "Invalid <Options> parameter specified (" + parameter + ").\r\n";
  // The length has to be right before the loop below uses each position as an index into
  // kOptionOrder.
  if (text.size() != kOptionOrder.size()) return Refuse(invalid + "Required length is six characters!");
  if (!AllCharsInSet(text, kOptionOn | kOptionOff)) {
    return Refuse(invalid + "Use Y or 1 to enable and N or 0 to disable specific option.");
  }
  Flags<ExportOption> options;
  // The set was checked above, so a character that is not in kOptionOn can only mean off.
  for (size_t i = 0; i < text.size(); ++i) options.Set(kOptionOrder[i], kOptionOn.Has(text[i]));
  return options;
}

// What these formats always hold. The others take no notice of an option that makes no sense for them.
void ForceOptions(ExportRequest& request) {
  const ExportMode mode = request.Mode;
  if (mode == ExportMode::kPhoneBook || mode == ExportMode::kNameList) {
    // Just this filter is lifted; the other options stay as typed.
    request.Options.Clear(ExportOption::kOmitPrivate);
  } else if (mode == ExportMode::kZones || mode == ExportMode::kRegions || mode == ExportMode::kHosts) {
    request.Options = {};
  }
}

void WriteExport(const ExportRequest& request) {
  KesFile file;
  // A create that fails has made no file, so there is none to remove: what has that name is the operator's.
  if (!KesFileCreate(request.FileName, kWriteDenyWrite, file)) {
    g_manager.EndWith(ManagerResult::kFileError, FileErrorText(request.FileName));
    return;
  }
  ExportRun run(request, file);
  switch (request.Mode) {
    case ExportMode::kPointList:
      ExportPointList(run);
      break;
    case ExportMode::kNameList:
      ExportNameList(run);
      break;
    case ExportMode::kStatistics:
      ExportStatistics(run);
      break;
    default:
      // Takes NLIST, PBOOK and the three lists of coordinators. A new mode without its own case
      // would be written as a nodelist too.
      ExportNodelist(run);
      break;
  }
  // The format functions return nothing, so a database error during the export comes out here.
  if (const std::optional<NodelistDbError> error = run.Finish()) ReportFailure(*error);
}

}  // namespace

std::optional<ExportRequest> ParseExportParameters(std::span<const std::string> parameters) {
  if (parameters.size() < kParameterCount) return Refuse("EXPORT requires five parameters!");
  // The names in the table are upper case, so the mode may be typed in either case.
  const auto* mode = std::ranges::find(kModes, UpperCaseStr(parameters[kMode]), &ModeName::Name);
  if (mode == kModes.end()) return Refuse("Invalid export mode specified (" + parameters[kMode] + ')');

  const std::optional<std::string> include = ParseGroups(parameters[kIncludeGroups], kIncludableGroups,
                                                         ExportRequest::kAllGroups, {ExportRequest::kAllGroups});
  if (!include) return std::nullopt;
  // A '!' gives an empty list, which excludes nothing, even after other letters: "AB!" is the same
  // as "!".
  const std::optional<std::string> exclude = ParseGroups(parameters[kExcludeGroups], kExcludableGroups, kNoGroups, {});
  if (!exclude) return std::nullopt;
  const std::optional<Flags<ExportOption>> options = ParseOptions(parameters[kOptions]);
  if (!options) return std::nullopt;

  // Checked before the output file is created, so a missing index does not touch a file that
  // already has that name.
  if (mode->Mode == ExportMode::kNameList && !KesFileExists(NodelistPath(kUserIndexName))) {
    ReportFailure({.Code = NodelistDbCode::kCannotOpenUserIndex});
    return std::nullopt;
  }
  // The output file is created as it was typed; an existing one answers to the name whatever its case.
  ExportRequest request{mode->Mode, parameters[kOutputFile], *include, *exclude, *options};
  // Comes last, so the forced values win over what was typed.
  ForceOptions(request);
  return request;
}

// The database is opened first, so a failure there leaves the output file alone. WriteExport
// reports its own errors and returns, so the database is closed after those as well.
void RunExport(const ExportRequest& request) {
  if (const std::optional<NodelistDbError> error = OpenNodelistDatabase(TaAccess::kRead)) {
    ReportFailure(*error);
    return;
  }
  WriteExport(request);
  CloseNodelistDatabase();
}

}  // namespace qx
