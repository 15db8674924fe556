/*
 * Gives a file transfer the surroundings it works in, and gives tests the means to place files and
 * read the results. The constructor points the global directories and log settings into a
 * temporary directory and opens the log and the session window, so two stations cannot be in use
 * at once. Files are placed under "in" and "out", while the log and the list of received files are
 * read back from "system". For a transfer over modems, ConnectModems comes first and
 * OpenPortOnline then opens the port on the standing call.
 */
#include "support/transfer_station.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <random>

#include "foundation/files/file_ops.h"
#include "foundation/files/kes_file.h"
#include "foundation/log/log.h"
#include "foundation/status/session_window.h"
#include "foundation/text/strings.h"
#include "line/port/port.h"
#include "mail/send/session_transfer.h"
#include "startup/config/directories.h"
#include "support/child_process.h"

namespace qx::test {
namespace {

// The time is set after the contents are written, because writing would change it again.
std::string Dated(const std::string& path, UnixTime time) {
  KesFile file;
  EXPECT_TRUE(KesFileOpen(path, kUpdateDenyAll, file) && KesFileSetTime(file, time)) << path;
  return path;
}

}  // namespace

std::string RandomBytes(size_t size) {
  // The size is the seed, which is what makes two calls for one size agree.
  std::mt19937 random(static_cast<uint32_t>(size));
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

TransferStation::TransferStation() {
  g_directories.CurrentInbound = Files.MakeDir("in");
  g_directories.System = g_directories.Semaphore = Files.MakeDir("system");
  g_log_settings = {.FileName = Files.Path("system/log"), .LogLevelMask = kLogEverything};
  OpenLog(false);
  // From here on lines may not be in the file yet, which is why TakeLog commits before it reads.
  BufferLogWrites();
  OpenSessionWindow("CONNECT", SessionWindowMode::kInbound);
}

TransferStation::~TransferStation() {
  // Files is destroyed after this body, so the log is closed while its directory still exists.
  CloseSessionWindow();
  CloseLog();
}

// The context keeps a pointer to `line`, which must outlive it.
TransferContext TransferStation::Context(Connection& line) const {
  TransferContext context = PortTransferContext();
  context.Line = &line;
  context.Type = SessionType::kEmsi;
  context.Protocol = SessionProtocol::kZedZap;
  context.InboundDirectory = Files.Path("in/");
  return context;
}

std::string TransferStation::Outgoing(std::string_view name, std::string_view contents, UnixTime time) const {
  return Dated(Files.Write("out/" + std::string(name), contents), time);
}

std::string TransferStation::Existing(std::string_view name, std::string_view contents, UnixTime time) const {
  return Dated(Files.Write("in/" + std::string(name), contents), time);
}

std::string TransferStation::Unfinished(std::string_view name, std::string_view contents, UnixTime time) const {
  const std::string path = Existing(name, contents, time);
  EXPECT_TRUE(KesMarkUnfinished(path, true));
  return path;
}

std::vector<std::string> TransferStation::Listed() const {
  const std::string list = Files.Read("system/QXRCVLST.TMP");
  std::vector<std::string> records;
  ByteReader in(AsBytes(list));
  // After one leading byte, a record is two length bytes and then the two texts: 3, 5, "A.B",
  // "a.bcd" gives "A.B<a.bcd".
  for (in.Skip(1); in.Remaining() > 0;) {
    const size_t stored_length = in.U8();
    const size_t sent_length = in.U8();
    records.emplace_back(AsText(in.Raw(stored_length)));
    records.back() += '<' + std::string(AsText(in.Raw(sent_length)));
  }
  return records;
}

std::string TransferStation::TakeLog() {
  // sizeof counts the terminating null, which makes 10: the eight characters of the time and the
  // two spaces after it. "? 12:34:56  Text" becomes "? Text".
  constexpr size_t kTimeLength = sizeof "12:34:56 ";
  CommitLog();
  const std::string log = Files.Read("system/log");
  std::string text;
  for (std::string& line : SplitWords(log.substr(log_taken_), CharSet("\r\n")))
    text += line.erase(2, kTimeLength) + '\n';
  log_taken_ = log.size();
  return text;
}

TransferContext WindowContext(Connection& line) { return {.Line = &line, .Session = &SessionWindowTransfer()}; }

bool ConnectModems(const TestExchange& exchange, std::string_view caller, std::string_view called) {
  TestCaller dialling(exchange.Device(caller));
  TestCaller answering(exchange.Device(called));
  dialling.KeepCallAtClose();
  answering.KeepCallAtClose();
  // Answering has to run beside the dialling, which waits for it. If Dial fails, the future's
  // destructor still waits for Answer to return, while `answering` exists.
  std::future<bool> answered = std::async(std::launch::async, [&] { return answering.Answer(); });
  return dialling.Dial(called) && answered.get();
}

bool OpenPortOnline(const std::string& device) {
  setenv("QX_COM1", device.c_str(), 1);
  if (!ComOpen()) return false;
  ComSetLine8N1(115200);
  return WaitUntil(ComCarrier);
}

std::vector<std::string> CommandOnDevice(const std::string& command, const std::string& directory,
                                         const std::string& device) {
  // The second "bash" is $0, so the directory is $1 and the device $2, and neither needs quoting.
  // `command` is pasted in as shell text after exec and takes the place of the shell, so it must
  // be a single simple command.
  return {"bash", "-c", R"(cd "$1" && TZ=UTC exec <"$2" >"$2" )" + command, "bash", directory, device};
}

}  // namespace qx::test
