#include "viewer/cli/selection.h"

#include <QStringList>

#include "handheld/day_count.h"
#include "viewer/view/filter.h"
#include "viewer/view/text_encoding.h"

namespace ruvexport {
namespace {

using viewer_view::QStringFromCp1252;

// The index of the entry named `name`: the first one named exactly so, else
// the first one whose name differs only in case; -1 when there is none.
template <typename Entry>
std::int32_t FindByName(const Array<Entry>& list, const QString& name) {
  for (Qt::CaseSensitivity sensitivity : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
    for (std::int32_t i = 0; i < list.count(); ++i) {
      if (QStringFromCp1252(list[i].name).compare(name, sensitivity) == 0) return i;
    }
  }
  return -1;
}

template <typename Entry>
QString Unknown(const char* what, const QString& name, const Array<Entry>& list, const char* plural) {
  QStringList names;
  for (const Entry& e : list) names << "\"" + QStringFromCp1252(e.name) + "\"";
  return QString("no %1 named \"%2\"; %3: %4")
      .arg(what, name, plural, names.isEmpty() ? QString("none") : names.join(", "));
}

// A name filter: the entry's ID, 0 for "none", the problem otherwise.
QString NameFilter(const std::optional<QString>& name, const Array<MV_CAT>& list, const char* what,
                   const char* plural, std::int32_t& setting) {
  if (!name) return {};
  const std::int32_t exact = FindByName(list, *name);
  if (exact >= 0 && QStringFromCp1252(list[exact].name) == *name) {
    setting = list[exact].id;
  } else if (name->compare("none", Qt::CaseInsensitive) == 0) {
    setting = 0;
  } else if (exact >= 0) {
    setting = list[exact].id;
  } else {
    return Unknown(what, *name, list, plural);
  }
  return {};
}

std::int32_t DesktopDay(const QDate& date) {
  return handheld::DateToDays(date.year(), date.month(), date.day()) + handheld::kDesktopDayOffset;
}

void FilterMarksAndDates(const Options& o, viewer_view::FilterSettings& f) {
  const auto mark = [](const std::optional<bool>& wanted) { return wanted ? (*wanted ? 1 : 0) : -1; };
  f.FilterCleared = mark(o.cleared);
  f.FilterReceipt = mark(o.receipt);
  f.FilterBillable = mark(o.billable);
  if (o.from) {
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

}  // namespace

QString FindCurrency(const MoneyData& data, const QString& name, std::int32_t& id) {
  const std::int32_t i = FindByName(data.currencies, name);
  if (i < 0) return Unknown("currency", name, data.currencies, "the currencies");
  id = data.currencies[i].id;
  return {};
}

QString SelectRows(const Options& o, const MoneyData& data, viewer_view::ViewState& state,
                   viewer_view::ColumnList& columns) {
  state.RepeatMode = o.repeating;
  state.FilterActive = true;
  state.Precision = o.precision;
  state.ExportDelimiter = o.delimiter;
  state.locale = o.locale;
  state.encoding = o.utf8 ? viewer_view::TextEncoding::Utf8 : viewer_view::TextEncoding::Handheld;
  if (o.account) {
    const std::int32_t i = FindByName(data.accounts, *o.account);
    if (i < 0) return Unknown("account", *o.account, data.accounts, "the accounts");
    state.AccountId = data.accounts[i].id;
  }
  viewer_view::FilterSettings& f = state.filter;
  for (const QString& problem :
       {NameFilter(o.category, data.categories, "category", "the categories", f.FilterCategory),
        NameFilter(o.project, data.projects, "project", "the projects", f.FilterProject),
        NameFilter(o.trip, data.trips, "trip", "the trips", f.FilterTrip)}) {
    if (!problem.isEmpty()) return problem;
  }
  FilterMarksAndDates(o, f);
  return Columns(o, columns);
}

}  // namespace ruvexport
