// The operator's lists of what can be requested.
#pragma once

#include <string>
#include <vector>

#include "foundation/files/find.h"
#include "foundation/files/text_line_reader.h"
#include "session/request/request_gate.h"
#include "session/request/request_line.h"
#include "session/request/request_support.h"

namespace qx {

// Matches one request against one list, as ProcessAll reads it, and queues what the gate lets through.
class RequestListScanner : public TextLineReader {
 public:
  RequestListScanner(const FileRequest& request, RequestGate& gate, KeepAlive& keep_alive)
      : request_(request), gate_(gate), keep_alive_(keep_alive) {}

  // The list has dealt with the request, so it need not be reported as missing.
  bool Answered() const { return answered_; }

 protected:
  // Gets the words of a line, at least one, with their macros expanded. Returns false to stop.
  virtual bool ProcessWords(const std::vector<std::string>& words) = 0;

  const FileRequest& Request() const { return request_; }
  RequestGate& Gate() { return gate_; }
  KeepAlive& LineKeepAlive() { return keep_alive_; }
  void MarkAnswered() { answered_ = true; }

  // Queues a file that the gate has passed, and counts it.
  bool AddToSendList(const std::string& directory, const KesFindResult& file, const std::string& send_as = {});

 private:
  bool ProcessLine(const std::string& line) final;

  const FileRequest& request_;
  RequestGate& gate_;
  KeepAlive& keep_alive_;
  bool answered_ = false;
};

// Each line names a directory whose files can be requested by name or mask.
class DirectoryListScanner : public RequestListScanner {
 public:
  using RequestListScanner::RequestListScanner;

 private:
  bool ProcessWords(const std::vector<std::string>& words) override;
  bool ScanDirectory(const std::string& directory);
};

// Each line is a name and its targets: files, semaphores, or a service.
class AliasListScanner : public RequestListScanner {
 public:
  using RequestListScanner::RequestListScanner;

 private:
  struct Target;

  bool ProcessWords(const std::vector<std::string>& words) override;
  void ServeService(const std::vector<std::string>& words);
  void ServeTargets(const std::vector<Target>& targets);
  RequestItem NewItem() const;
  void CountAliasTarget(const Target& target, RequestItem& item);
  bool SendAliasTarget(const Target& target);
};

}  // namespace qx
