// What a caller who may be human is told, and what becomes of one who is.
#pragma once

#include <string>

namespace qx {

class Connection;

class HumanCaller {
 public:
  HumanCaller(Connection& line, bool speed_allows_bbs);

  // Whether human callers are taken at this time.
  static bool Welcome();

  // The invitation or refusal, with empty lines around it.
  std::string Message() const;

  // Sends the configured text that explains a refusal, if one is due.
  void SendRefusalText();

  // The call is no mail session: hands it to the BBS, or refuses it and hangs up.
  void TakeOrRefuse();

 private:
  std::string MessageText() const;
  void RefuseForSpeed();
  void PassToBbs();
  void ReleaseLine();

  Connection& line_;
  // While nobody is welcome, that is the reason given, not the speed.
  const bool bbs_allowed_;
  bool too_slow_text_sent_ = false;
};

}  // namespace qx
