/*
 * Runs a compile from the check of the sources to the update of the internal database. The control
 * file is read first, because its settings steer the parsing and supply the phone overrides. A
 * full compile then parses the raw, private and point lists into one pair of staged indexes and
 * writes the header. Installing the staged files comes next, and the internal database is updated
 * last; a phase that fails ends the compile.
 */
#include "nodelist_manager/compile/nodelist_compiler.h"

#include <utility>

#include "foundation/files/file_ops.h"
#include "line/nodelist/nodelist_files.h"
#include "nodelist_manager/compile/control_file.h"
#include "nodelist_manager/compile/index_builder.h"
#include "nodelist_manager/compile/internal_database.h"
#include "nodelist_manager/compile/list_crc.h"
#include "nodelist_manager/compile/phone_table_writer.h"
#include "nodelist_manager/compile/source_parser.h"
#include "nodelist_manager/compile/staged_files.h"
#include "nodelist_manager/compile/up_to_date.h"
#include "nodelist_manager/manager_state.h"
#include "platform/host_path.h"

namespace qx {
namespace {

class NodelistCompiler {
 public:
  NodelistCompiler(CompileRun& run, CompileSources sources) : run_(run), sources_(std::move(sources)) {}

  void Compile();

 private:
  bool AcceptRawNodelist();
  bool BuildIndexes();
  bool ParseSources(IndexBuilder& indexes);
  bool WriteHeader();

  CompileRun& run_;
  CompileSources sources_;
  StagedFiles staged_;
  // Filled by Compile from the control file; ParseSources and WriteHeader depend on it.
  ControlSettings settings_;
};

void NodelistCompiler::Compile() {
  if (run_.FullCompile() && sources_.RawNodelist && !AcceptRawNodelist()) return;
  std::optional<ControlSettings> settings = ReadControlFile(run_, staged_);
  if (!settings) return;
  settings_ = std::move(*settings);

  if (run_.FullCompile() && !(BuildIndexes() && WriteHeader())) return;
  // Install has to come first, because the internal database is brought into step with the
  // installed indexes.
  if (!staged_.Install(run_) || !ReindexInternalDatabase(run_, settings_.PhoneOverrides)) return;

  if (g_manager.Verb == ManagerVerb::kPhoneCompile) g_manager.ExitErrorLevel = ManagerResult::kControlFileCompiled;
  // The update of the internal database can succeed in an aborted run, since a pass that is broken
  // off counts as done. Hence the second look at Aborted.
  if (run_.FullCompile() && !run_.Aborted()) {
    run_.Report("+ " + std::to_string(run_.NodesProcessed()) + " node(s) processed");
  }
}

// A list that a download cut short, or a damaged copy, would replace the whole database.
bool NodelistCompiler::AcceptRawNodelist() {
  const std::optional<ListCrc> crc = CheckListCrc(*sources_.RawNodelist);
  // A list that states no CRC cannot be judged and is accepted.
  if (!crc || crc->Matches()) return true;
  const std::string damage = HostPath(*sources_.RawNodelist) + ": The CRC of the list is " +
                             std::to_string(crc->Found) + ", its first line says " + std::to_string(crc->Stated);
  // A forced compile reports the mismatch and goes on.
  if (g_manager.Verb == ManagerVerb::kForceCompile) {
    run_.Report("! " + damage + "; compiled anyway");
    return true;
  }
  run_.Report("? " + damage);
  g_manager.ExitErrorLevel = ManagerResult::kBadSourceLine;
  run_.Abort();
  return false;
}

bool NodelistCompiler::BuildIndexes() {
  // Compiling nothing would replace the database with an empty one.
  if (!sources_.RawNodelist && !KesFileExists(staged_.NewestPath(kPrivateListName)) &&
      !KesFileExists(staged_.NewestPath(kPointListName))) {
    return run_.FailOnFile(RawNodelistPath("???"), KesErrorCode::kFileNotFound);
  }
  IndexBuilder indexes(run_, staged_);
  if (!indexes.BeginIndexes()) return false;
  const bool parsed = ParseSources(indexes);
  run_.WriteLine();
  // The indexes are completed only when every source was parsed to its end.
  return parsed && indexes.FinishIndexes();
}

// Later sources replace the entries of earlier ones.
bool NodelistCompiler::ParseSources(IndexBuilder& indexes) {
  // Each source gets a parser of its own, so the zone, net and boss reached in one list do not
  // carry over into the next. The index builder is shared, which is what lets a later entry
  // replace an earlier one.
  const auto parse = [&](NodeSource source, const std::string& path, const std::string& title) {
    run_.WriteLine("+ Compiling " + title);
    return SourceParser(run_, indexes, settings_, source, sources_.RawNodelist.has_value()).Parse(path);
  };
  const std::optional<std::string>& raw = sources_.RawNodelist;
  const std::string private_list = staged_.NewestPath(kPrivateListName);
  const std::string point_list = staged_.NewestPath(kPointListName);
  // A source that does not exist counts as parsed, and the first one that fails keeps the rest
  // from being read.
  return (!raw || parse(NodeSource::kRawNodelist, *raw, "raw nodelist (" + HostPath(*raw) + ")")) &&
         (!KesFileExists(private_list) || parse(NodeSource::kPrivateList, private_list, "private nodelist")) &&
         (!KesFileExists(point_list) || parse(NodeSource::kPointList, point_list, "point list"));
}

// Works on the address index by its path, so FinishIndexes must have closed it before. It must
// also come before Install, so that the index is installed with its header.
bool NodelistCompiler::WriteHeader() {
  NodelistIndexHeader header;
  header.Extension = sources_.Extension;
  header.ShiftPhoneDigits = settings_.ShiftPhoneDigits;
  header.Compiled = CurrentCompileInfo();
  const std::string index = staged_.NewestPath(kAddressIndexName);
  return WriteNodelistIndexHeader(index, header) || run_.FailOnFile(index);
}

}  // namespace

void RunCompile(CompileRun& run) {
  std::optional<CompileSources> sources = CheckNodelistUpToDate(run);
  // Only the contents are moved out. The optional still holds a value afterwards, and the test
  // below uses that to tell that a compile took place.
  if (sources) NodelistCompiler(run, std::move(*sources)).Compile();
  // The operator has nothing to read after declining a compile, or after a phone-only compile that went well.
  if (run.Aborted() || (sources && run.FullCompile())) run.AnyKeyWait();
}

}  // namespace qx
