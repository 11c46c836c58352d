// Turns ruvexport's options into what the viewer would hold after the same
// choices: the view state and the export column list. A name option takes
// "#ID" or a name, matched as typed, then ignoring case; a name that several
// entries share is refused. --account also takes the names QIF and OFX give
// accounts (account_names.h), such as "Checking #3" or "Missing account #9".
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include <QString>

#include "viewer/cli/options.h"
#include "viewer/data/MoneyData.h"
#include "viewer/view/columns.h"
#include "viewer/view/view_state.h"

namespace viewer_cli {

// Fills `state` and `columns` (empty on entry); returns what does not exist
// in the data set (listing what does), or an empty text.
QString SelectRows(const Options& options, const MoneyData& data, viewer_view::ViewState& state,
                   viewer_view::ColumnList& columns);

// The ID of the currency `name` chooses, or the error text listing the currencies.
QString FindCurrency(const MoneyData& data, const QString& name, std::int32_t& id);

// The codes --currency-code gives, by currency ID; or the error text.
QString CurrencyCodes(const Options& options, const MoneyData& data, std::map<std::int32_t, std::string>& codes);

}  // namespace viewer_cli
