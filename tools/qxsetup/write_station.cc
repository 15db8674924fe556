#include "foundation/files/file_ops.h"
#include "foundation/files/kes_error.h"
#include "foundation/files/kes_file.h"
#include "foundation/files/paths.h"
#include "foundation/text/strings.h"
#include "qxsetup/station.h"

namespace qx {
namespace {

struct OutputFile {
  std::string NewName() const { return Name + ".new"; }

  std::string Name;
  Bytes Contents;
  OpenMode Mode;
};

template <class Record>
Bytes EncodeAll(const std::vector<Record>& records) {
  ByteWriter out;
  for (const Record& record : records) {
    if constexpr (requires { record.Encode(out); }) {
      record.Encode(out);
    } else {
      std::array<uint8_t, Record::kSize> bytes{};
      record.Encode(bytes);
      out.Raw(bytes);
    }
  }
  return out.Take();
}

std::vector<OutputFile> FilesOf(const Station& station) {
  constexpr OpenMode kWithPasswords = kWriteDenyWrite | KesOpenMode::kPrivate;
  const auto in_system = [&](std::string_view name) {
    return AppendBackslash(station.Setup.Directories.System) + std::string(name);
  };
  return {{in_system(kEventFileName), EncodeAll(station.Events), kWriteDenyWrite},
          {in_system(kModemRulesFileName), EncodeAll(station.ModemRules), kWriteDenyWrite},
          {in_system(kPasswordFileName), EncodeAll(station.Passwords), kWithPasswords},
          {in_system(kRequestPasswordFileName), EncodeAll(station.ProtectedFiles), kWithPasswords},
          {in_system(SetupFile::kName), station.Setup.Encode(), kWithPasswords}};
}

}  // namespace

std::string WriteStation(const Station& station) {
  const StoredDirectories& all = station.Setup.Directories;
  for (const std::string& directory :
       {all.System, all.Netmail, all.Work, all.Inbound, all.SecureInbound, all.Outbound, all.Nodelist, all.Fax}) {
    if (directory.empty() || Contains(directory, '$')) continue;
    if (!Succeeded(MakeDirectories(directory))) return FileErrorText(directory);
  }

  const std::vector<OutputFile> files = FilesOf(station);
  std::string failure;
  for (const OutputFile& file : files) {
    if (failure.empty() && !WriteWholeFile(file.NewName(), file.Contents, file.Mode))
      failure = FileErrorText(file.NewName());
  }
  for (const OutputFile& file : files) {
    if (failure.empty() && !KesReplaceFile(file.NewName(), file.Name)) failure = FileErrorText(file.Name);
    if (!failure.empty()) KesDeleteFile(file.NewName());
  }
  return failure;
}

}  // namespace qx
