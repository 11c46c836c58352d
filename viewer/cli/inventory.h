// What --list prints: the data set's accounts, currencies and name lists
// with their IDs, and the base currency; one item a line. Accounts are
// named as QIF and OFX name them (`names`): " #ID" after a name several
// share, and after them the accounts without a record that transactions
// are booked on.
#pragma once

#include <string>

#include "viewer/data/MoneyData.h"
#include "viewer/export/account_names.h"
#include "viewer/view/text_encoding.h"

namespace viewer_cli {

std::string Inventory(const MoneyData& data, viewer_view::TextEncoding encoding,
                      const viewer_export::AccountNames& names);

}  // namespace viewer_cli
