/*
 * Sets up a station with qxsetup and a nodelist compiled in the test process, then runs qxpost and
 * the mailer as child processes in its directory. Tests follow the mailer through its log, its
 * output and the exchange's trace, and WaitFor polls such conditions until the mailer ends. Launch
 * or Start must come before Stop and the waits, which use the process that it creates.
 */
#include "support/test_station.h"

#include <gtest/gtest.h>

#include "foundation/files/file_ops.h"
#include "platform/process.h"
#include "support/paths.h"

namespace qx::test {
namespace {

// Configure puts this straight after the address, so the leading line break ends that line and the
// first settings still fall under [system].
constexpr std::string_view kTestSettings = R"(
semaphore_poll_seconds = 1
name = Test Station
location = Testville
[user]
name = Tess Tester
supervisor = yes
[modem]
delay_tenths = 1
init3 = ATL1|
)";

constexpr std::string_view kLogEverything = "[mailer]\nlog_mask = 0x8000\n";

}  // namespace

// Counts without overlap: "aa" occurs once in "aaa". `part` must not be empty, or the search would
// stay where it is for ever.
int CountOf(std::string_view part, std::string_view text) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

TestStation::TestStation(const StationSettings& settings)
    : address_(settings.Address), log_everything_(settings.LogEverything) {
  Configure(settings.Ini);
  Write("ROUTE.QX", settings.Route);
  CompileTestNodelist(Path(), settings.Nodelist);
}

TestStation::~TestStation() {
  if (testing::Test::HasFailure()) WriteStandardOutput("Log of " + address_ + ":" + Log() + "Output:\n" + Output());
}

void TestStation::Configure(std::string_view ini) const {
  const std::string text = "[system]\naddress = " + address_ + std::string(kTestSettings) +
                           std::string(log_everything_ ? kLogEverything : "") + std::string(ini);
  const ProgramResult result = RunProgram({BuiltProgram("qxsetup"), Write("station.ini", text)});
  EXPECT_EQ(result.Status, 0) << result.Output;
}

void TestStation::Post(std::vector<std::string> arguments) const {
  arguments.insert(arguments.begin(), BuiltProgram("qxpost"));
  // An empty launch still brings the station's directory and QX, by which qxpost works on this
  // station.
  const ProgramResult result = RunProgram(arguments, OptionsOf({}));
  EXPECT_EQ(result.Status, 0) << result.Output;
}

void TestStation::Touch(std::string_view name) const { EXPECT_TRUE(KesTouchFile(Path(name))) << name; }

ProgramResult TestStation::Run(const MailerLaunch& launch) const {
  return RunProgram(CommandOf(launch), OptionsOf(launch));
}

void TestStation::Launch(const MailerLaunch& launch) {
  ChildOptions options = OptionsOf(launch);
  options.OutputFile = Path("output");
  // The new mailer starts before the previous ChildProcess, if there is one, is destroyed.
  mailer_ = std::make_unique<ChildProcess>(CommandOf(launch), options);
}

bool TestStation::Start(const TestExchange& exchange, const std::string& number, MailerLaunch launch) {
  const auto initialisations = [&] { return CountOf(number + ": ATL1", exchange.Trace()); };
  // The trace also holds earlier starts on this number. If it shows one initialisation already,
  // only a second proves that this mailer is ready, so the count is taken before the launch.
  const int earlier = initialisations();
  launch.Device = exchange.Device(number);
  Launch(launch);
  return WaitFor([&] { return initialisations() > earlier; });
}

int TestStation::Stop() {
  // Without a running mailer to take it, the semaphore would stay behind for the next one to find.
  if (mailer_->Running()) Touch("QXXIT0.0");
  return mailer_->Wait();
}

int TestStation::CountInLog(std::string_view text) const { return CountOf(text, Log()); }

bool TestStation::WaitForLog(std::string_view text, int count) {
  return WaitFor([&] { return CountInLog(text) >= count; });
}

bool TestStation::WaitFor(const std::function<bool()>& condition) {
  // What was seen once counts: a second look can catch a file while the mailer rewrites it.
  bool met = false;
  WaitUntil([&] { return (met = condition()) || !mailer_->Running(); });
  // The mailer may meet the condition and end between the look at it and the check that it is
  // running, so a miss gets one last look.
  return met || condition();
}

std::vector<std::string> TestStation::CommandOf(const MailerLaunch& launch) const {
  std::vector<std::string> command = launch.Arguments;
  command.insert(command.begin(), BuiltProgram("qx2"));
  return command;
}

// Serves qxpost as well as the mailer. The output file is left unset here and added by Launch,
// because Run and Post take the output from the result.
ChildOptions TestStation::OptionsOf(const MailerLaunch& launch) const {
  // Without a device of its own the mailer would open the host's serial port.
  ChildOptions options{
      .Directory = Path(),
      .Environment = {"QX=" + Path(), "QX_COM1=" + (launch.Device.empty() ? Path("no-port") : launch.Device)},
      .Terminal = launch.Terminal};
  options.Environment.insert(options.Environment.end(), launch.Environment.begin(), launch.Environment.end());
  return options;
}

}  // namespace qx::test
