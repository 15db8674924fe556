#pragma once

#include <string>
#include <string_view>

#include "line/nodelist/node_record.h"
#include "toolkit/pane.h"

namespace qx {

// Writes values one below the other, behind labels that end in the same column.
class FactSheet {
 public:
  FactSheet(const Pane& pane, int label_width, int first_row = 1)
      : pane_(pane), label_width_(label_width), row_(first_row) {}

  void Add(std::string_view label, std::string_view value);

  static constexpr int kSiteAndContactRows = 5;

  // Two rows: the name, with a word for a system that cannot be called, and the location.
  void AddSite(const NodeRecord& node);
  // Three rows: sysop, speed and phone number.
  void AddContact(const NodeRecord& node);

 private:
  int ValueColumn() const { return label_width_ + 2; }

  const Pane& pane_;
  int label_width_;
  int row_;
};

// "Pvt", "Hold" or "Down"; empty for any other type.
std::string_view ObstacleOf(NodeType type);

// The flags of the node that was looked up last, short enough for a row.
std::string ShortNodeFlagText();

}  // namespace qx
