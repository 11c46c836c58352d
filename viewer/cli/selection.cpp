/*
 * Resolves the texts of name options against the loaded data set's lists and writes the outcome
 * into a view state and a column list. The lookups share one path: an ID, then the exact name,
 * then the name ignoring case, ending in a Choice that holds an index, a problem text or neither.
 * Problems travel back as returned texts, where an empty one means success. SelectRows settles the
 * account first, then the name filters, marks and dates, and finally the columns. It returns at
 * the first problem, so the state can be partly filled by then.
 */
#include "viewer/cli/selection.h"

#include <optional>
#include <vector>

#include <QStringList>

#include "formats/pdb/day_count.h"
#include "viewer/export/account_names.h"
#include "viewer/export/one_line.h"
#include "viewer/view/filter.h"
#include "viewer/view/text_encoding.h"

namespace viewer_cli {
namespace {

using viewer_view::QStringFromCp1252;

// How a name option speaks of its list, in messages.
struct ListWords {
  const char* what;    // "category"
  const char* plural;  // "categories"
  const char* option;  // "--category"
};

// The indices are positions in the list, while the text shows IDs: an entry with ID 3 reads #3
// "Food", which a user can type back as '#3'.
template <typename Entry>
QString Listing(const Array<Entry>& list, const std::vector<std::int32_t>& indices) {
  QStringList items;
  for (std::int32_t i : indices) items << QString("#%1 \"%2\"").arg(list[i].id).arg(QStringFromCp1252(list[i].name));
  return items.isEmpty() ? QString("none") : items.join(", ");
}

template <typename Entry>
QString Unknown(const ListWords& words, const QString& what_was_asked, const Array<Entry>& list) {
  std::vector<std::int32_t> all(static_cast<std::size_t>(list.count()));
  for (std::int32_t i = 0; i < list.count(); ++i) all[static_cast<std::size_t>(i)] = i;
  // One arg call fills the four markers together, so a name that itself contains "%2" stays as it
  // is; chained calls would substitute into it.
  return QString("no %1 %2; the %3: %4").arg(words.what, what_was_asked, words.plural, Listing(list, all));
}

// What a name option chose: an entry's index, nothing (-1), or the reason
// it cannot choose.
struct Choice {
  std::int32_t index = -1;
  QString problem;
};

// "#ID" picks the entry with that ID.
template <typename Entry>
std::optional<Choice> ChooseById(const Array<Entry>& list, const QString& text, const ListWords& words) {
  // An empty optional means "not an ID, try it as a name", unlike a Choice with a problem. The
  // size test also makes text[1] below valid.
  if (text.size() < 2 || text[0] != '#') return std::nullopt;
  bool ok = false;
  const std::int32_t id = text.mid(1).toInt(&ok);
  // toInt accepts a leading sign, so the digit test is what leaves "#+5" to the name lookup; "#5a"
  // already fails in toInt.
  if (!ok || !text[1].isDigit()) return std::nullopt;
  for (std::int32_t i = 0; i < list.count(); ++i) {
    if (list[i].id == id) return Choice{i, {}};
  }
  return Choice{-1, Unknown(words, QString("with the ID %1").arg(text), list)};
}

// The one entry named `name` with `sensitivity`; a name several entries share
// chooses none of them, as picking the first would silently drop the others.
template <typename Entry>
Choice ChooseByName(const Array<Entry>& list, const QString& name, Qt::CaseSensitivity sensitivity,
                    const ListWords& words) {
  std::vector<std::int32_t> matches;
  for (std::int32_t i = 0; i < list.count(); ++i) {
    if (QStringFromCp1252(list[i].name).compare(name, sensitivity) == 0) matches.push_back(i);
  }
  if (matches.size() <= 1) return {matches.empty() ? -1 : matches[0], {}};
  // Two categories "Food" with the IDs 4 and 9 give: 2 categories are named "Food": #4 "Food", #9
  // "Food"; choose one by its ID, as in --category '#4'.
  return {-1, QString("%1 %2 are named \"%3\": %4; choose one by its ID, as in %5 '#%6'")
                  .arg(QString::number(matches.size()), words.plural, name, Listing(list, matches), words.option,
                       QString::number(list[matches[0]].id))};
}

// `text` as an ID, then as typed, then (unless `none_keyword` claims it)
// ignoring case. A name typed exactly beats the keyword "none".
template <typename Entry>
Choice Choose(const Array<Entry>& list, const QString& text, const ListWords& words, bool none_keyword = false) {
  if (std::optional<Choice> by_id = ChooseById(list, text, words)) return *by_id;
  // An ambiguous exact name ends the search too, since ignoring case could not narrow it down.
  // Only "no match at all" goes on.
  if (Choice exact = ChooseByName(list, text, Qt::CaseSensitive, words); exact.index >= 0 || !exact.problem.isEmpty()) {
    return exact;
  }
  // This is the one result with neither index nor problem. Callers that leave none_keyword false
  // can therefore take an empty problem as a valid index.
  if (none_keyword && text.compare("none", Qt::CaseInsensitive) == 0) return {};
  Choice folded = ChooseByName(list, text, Qt::CaseInsensitive, words);
  if (folded.index < 0 && folded.problem.isEmpty()) {
    folded.problem = Unknown(words, QString("named \"%1\"").arg(text), list);
  }
  return folded;
}

// A name filter: the entry's ID, 0 for "none", the problem otherwise.
QString NameFilter(const std::optional<QString>& name, const Array<MV_CAT>& list, const ListWords& words,
                   std::int32_t& setting) {
  // Without the option the setting keeps the value it had, which differs from "none", stored as 0.
  if (!name) return {};
  const Choice choice = Choose(list, *name, words, true);
  if (!choice.problem.isEmpty()) return choice.problem;
  setting = choice.index >= 0 ? list[choice.index].id : 0;
  return {};
}

std::int32_t DesktopDay(const QDate& date) {
  return pdb::DateToDays(date.year(), date.month(), date.day()) + pdb::kDesktopDayOffset;
}

void FilterMarksAndDates(const Options& o, viewer_view::FilterSettings& f) {
  // Three states: 1 for yes, 0 for no, -1 when the option was not given.
  const auto mark = [](const std::optional<bool>& wanted) { return wanted ? (*wanted ? 1 : 0) : -1; };
  f.FilterCleared = mark(o.cleared);
  f.FilterReceipt = mark(o.receipt);
  f.FilterBillable = mark(o.billable);
  if (o.from) {
    // The two bounds have separate bits, so --from alone sets a start and leaves the end bit
    // untouched.
    f.FilterDateState |= viewer_view::kDateStartBit;
    f.FilterDateStart = DesktopDay(*o.from);
  }
  if (o.to) {
    f.FilterDateState |= viewer_view::kDateEndBit;
    f.FilterDateEnd = DesktopDay(*o.to);
  }
}

QString Columns(const Options& o, viewer_view::ColumnList& columns) {
  using namespace viewer_view;
  const std::int32_t kind_bit = KindBit(o.repeating ? ListKind::RepeatExport : ListKind::Export);
  if (!o.columns) {
    AppendDefaultColumns(columns, kind_bit);
    return {};
  }
  for (const QString& item : o.columns->split(',', Qt::SkipEmptyParts)) {
    const QString title = item.trimmed();
    if (title.isEmpty()) continue;
    const std::int32_t row = FindColumnByTitle(title.toStdString());
    // The sign test must come first, as row indexes the catalogue next. A title that exists but
    // not for this kind of export is refused like an unknown one, and the message lists just the
    // titles this kind has.
    if (row < 0 || (ColumnCatalogue[row].available_kinds & kind_bit) == 0) {
      QStringList titles;
      for (std::int32_t i = 0; i < CatalogueCount(); ++i) {
        if ((ColumnCatalogue[i].available_kinds & kind_bit) != 0) titles << ColumnCatalogue[i].title;
      }
      return QString("no column \"%1\" in %2 exports; the columns: %3")
          .arg(title, o.repeating ? "repeating" : "ordinary", titles.join(", "));
    }
    columns.Insert(-1, COLUMN_DATA{1, 1, ColumnCatalogue[row].id, -ColumnCatalogue[row].default_width});
  }
  return {};
}

// The account a name that QIF and OFX give an account (or "#ID" of a
// missing one) chooses: matched as typed, then ignoring case.
std::optional<std::int32_t> ExportNamed(const MoneyData& data, const Options& o, const QString& text) {
  const viewer_export::AccountNames names(data, viewer_export::Joint(o.delimiter));
  // The candidates are the accounts that share a name and the missing ones; an account with a name
  // of its own was already found by Choose.
  std::vector<std::int32_t> ids;
  for (const viewer_export::SharedName& shared : names.shared()) ids.insert(ids.end(), shared.ids.begin(), shared.ids.end());
  ids.insert(ids.end(), names.missing().begin(), names.missing().end());
  // Case is the outer loop, so an exact match late in the list beats a match ignoring case near
  // its start.
  for (const Qt::CaseSensitivity sensitivity : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
    for (const std::int32_t id : ids) {
      const QString name = QString::fromStdString(std::string(names[id]));
      if (name.compare(text, sensitivity) == 0) return id;
    }
  }
  for (const std::int32_t id : names.missing()) {
    if (text == QString("#%1").arg(id)) return id;
  }
  return std::nullopt;
}

}  // namespace

QString FindCurrency(const MoneyData& data, const QString& name, std::int32_t& id) {
  const Choice choice = Choose(data.currencies, name, {"currency", "currencies", "--currency"});
  if (choice.index >= 0) id = data.currencies[choice.index].id;
  return choice.problem;
}

QString CurrencyCodes(const Options& o, const MoneyData& data, std::map<std::int32_t, std::string>& codes) {
  for (const auto& [name, code] : o.currency_codes) {
    const Choice choice = Choose(data.currencies, name, {"currency", "currencies", "--currency-code"});
    if (!choice.problem.isEmpty()) return choice.problem;
    // The index is valid here because this lookup does not accept "none". A currency given twice
    // keeps the later code.
    codes[data.currencies[choice.index].id] = code.toStdString();
  }
  return {};
}

QString SelectRows(const Options& o, const MoneyData& data, viewer_view::ViewState& state,
                   viewer_view::ColumnList& columns) {
  state.RepeatMode = o.repeating;
  state.FilterActive = true;
  state.Precision = o.precision;
  state.ExportDelimiter = o.delimiter;
  state.locale = o.locale;
  state.dates = o.dates;
  state.encoding = o.utf8 ? viewer_view::TextEncoding::Utf8 : viewer_view::TextEncoding::Handheld;
  if (o.account) {
    const Choice choice = Choose(data.accounts, *o.account, {"account", "accounts", "--account"});
    // The export names are tried after Choose fails, also when it failed because several accounts
    // share the name.
    const std::optional<std::int32_t> id =
        choice.index >= 0 ? data.accounts[choice.index].id : ExportNamed(data, o, *o.account);
    if (!id) return choice.problem;
    state.AccountId = *id;
  }
  viewer_view::FilterSettings& f = state.filter;
  // The three filters are resolved before the loop starts, so a bad category does not keep the
  // project and trip from being set; the first problem in this order is the one reported.
  for (const QString& problem :
       {NameFilter(o.category, data.categories, {"category", "categories", "--category"}, f.FilterCategory),
        NameFilter(o.project, data.projects, {"project", "projects", "--project"}, f.FilterProject),
        NameFilter(o.trip, data.trips, {"trip", "trips", "--trip"}, f.FilterTrip)}) {
    if (!problem.isEmpty()) return problem;
  }
  FilterMarksAndDates(o, f);
  return Columns(o, columns);
}

}  // namespace viewer_cli
