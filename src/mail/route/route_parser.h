// The syntax of ROUTE.QX, taken a line at a time into tokens.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/text/net_address.h"
#include "mail/route/route_format.h"

namespace qx {

struct RouteKeyword;

// Turns the lines of ROUTE.QX into the tokens of route_format.h. A statement may run over any number of lines.
class RouteParser {
 public:
  struct SyntaxError {
    RouteError Kind = RouteError::kNone;
    std::vector<std::string> Messages;
  };

  // Takes a line without its comment. False at the first error, after which no more lines may be given.
  [[nodiscard]] bool ParseLine(std::string_view line);

  ByteSpan Tokens() const { return tokens_.View(); }
  const SyntaxError& Error() const { return error_; }

 private:
  bool BeginSection(std::string_view tag, std::string_view line);
  void BeginStatement(const RouteKeyword& keyword);
  bool AddToStatement(const std::string& word);
  bool AddFlag(const std::string& word);
  bool AddAddress(const std::string& word);
  void AddOwnPoints();
  void PutElement(RouteElementType type, const NetAddress& address);
  bool Fail(RouteError kind, std::string message);

  ByteWriter tokens_;
  SyntaxError error_;
  const RouteKeyword* command_ = nullptr;
  bool list_empty_ = false;
  bool name_expected_ = false;
  bool target_expected_ = false;
  NetAddress previous_;  // for the abbreviations within a line
};

}  // namespace qx
