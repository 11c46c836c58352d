// What --list prints: the data set's accounts, currencies and name lists
// with their IDs, and the base currency; one item a line.
#pragma once

#include <string>

#include "viewer/data/MoneyData.h"
#include "viewer/view/text_encoding.h"

namespace viewer_cli {

std::string Inventory(const MoneyData& data, viewer_view::TextEncoding encoding);

}  // namespace viewer_cli
