// A whole station for the system tests: set up by qxsetup, and run by the real qx2.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/child_process.h"
#include "support/temp_dir.h"
#include "support/test_exchange.h"
#include "support/test_nodelist.h"

namespace qx::test {

// How often `part` occurs in `text`.
int CountOf(std::string_view part, std::string_view text);

struct StationSettings {
  // Node n of the small nodelist has the number 5550 + n.
  std::string Address = "2:280/1";
  // Sections as in examples/station.ini, on top of settings that poll every second, keep the modem delays short and
  // log everything.
  std::string Ini;
  // False: the log keeps the classes that qxsetup gives it.
  bool LogEverything = true;
  std::string Route = "QUALIFY *\r\n";
  NodelistTexts Nodelist;
};

struct MailerLaunch {
  std::string Device;  // COM1, such as TestExchange::Device
  std::vector<std::string> Arguments;
  std::vector<std::string> Environment;  // "NAME=value"
  std::string Terminal;                  // a device; without one, what the mailer prints is in Output
};

// The directory is the system directory. Below it lie netmail, inbound and outbound. A failed test prints the log.
class TestStation : public TempDir {
 public:
  explicit TestStation(const StationSettings& settings = {});
  ~TestStation();

  const std::string& Address() const { return address_; }

  // Runs qxsetup again, with `ini` in the place of the settings' own.
  void Configure(std::string_view ini) const;
  // Runs qxpost, whose last argument is the destination.
  void Post(std::vector<std::string> arguments) const;
  void Touch(std::string_view name) const;

  // Runs a copy of the mailer to its end.
  ProgramResult Run(const MailerLaunch& launch = {}) const;

  // Starts the station's mailer and returns at once.
  void Launch(const MailerLaunch& launch);
  // Starts it on the modem with that number, and waits until it has sent the last initialisation string (init3, which
  // must therefore stay as it is).
  [[nodiscard]] bool Start(const TestExchange& exchange, const std::string& number, MailerLaunch launch = {});
  ChildProcess& Mailer() { return *mailer_; }
  // Asks it to exit through a semaphore, and returns its errorlevel: 0 unless it had ended already.
  int Stop();

  std::string Output() const { return Read("output"); }
  std::string Log() const { return Read("QX.LOG"); }
  int CountInLog(std::string_view text) const;
  // These give up when the mailer has ended.
  [[nodiscard]] bool WaitForLog(std::string_view text, int count = 1);
  [[nodiscard]] bool WaitFor(const std::function<bool()>& condition);

 private:
  std::vector<std::string> CommandOf(const MailerLaunch& launch) const;
  ChildOptions OptionsOf(const MailerLaunch& launch) const;

  std::string address_;
  bool log_everything_;
  std::unique_ptr<ChildProcess> mailer_;
};

}  // namespace qx::test
