#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/files/text_line_reader.h"
#include "line/nodelist/nodelist_key.h"
#include "nodelist_manager/compile/compile_run.h"
#include "nodelist_manager/compile/control_settings.h"
#include "nodelist_manager/compile/index_builder.h"

namespace qx {

// Turns the lines of one text source into index keys. A line gives only its own number; its address, and the system
// that routes for it, follow from the Zone, Region, Host, Hub, Route and Boss lines above it.
class SourceParser : private TextLineReader {
 public:
  // A private list without a Zone line gives keys only beside a raw nodelist.
  SourceParser(CompileRun& run, IndexBuilder& indexes, const ControlSettings& settings, NodeSource source,
               bool with_raw_nodelist);

  // False when the run has been aborted.
  [[nodiscard]] bool Parse(const std::string& path);

 private:
  struct Line {
    std::string_view Text;
    std::string_view Keyword;
    std::string Number;  // An address on Boss and Route lines.
    std::string_view Sysop;
    size_t NameOffset = 0;
  };

  struct Boss {
    uint16_t Net = 0;
    uint16_t Node = 0;
  };

  bool ProcessLine(const std::string& text) override;
  static std::optional<Line> SplitLine(std::string_view text);
  void TakeBoss(const Line& line);
  void TakeRoute(const Line& line);
  void TakeEntry(const Line& line, NodeType type);
  NodelistKey Place(NodeType type, uint16_t number);
  void EnterZone(uint16_t zone);
  void Index(const Line& line, NodelistKey key);
  void RejectLine(std::string_view message, const Line& line);
  void Reject(std::string_view message);

  CompileRun& run_;
  IndexBuilder& indexes_;
  const ControlSettings& settings_;
  const NodeSource source_;
  std::string path_;

  static constexpr uint16_t kNoneYet = 0xFFFF;
  bool zone_accepted_ = false;
  uint16_t zone_ = 0;
  uint16_t region_ = kNoneYet;
  uint16_t net_ = 0;
  uint16_t node_ = kNoneYet;
  Boss route_;             // Of the nodes that follow.
  NetAddress point_boss_;  // Of the lines that follow in the point list.
};

}  // namespace qx
