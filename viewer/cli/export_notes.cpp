/*
 * Turns the counts and lists of a finished export's summary into messages for the user.
 * ExportNotes tests the summary part by part and adds one string for each part that has something
 * to tell, so an export without surprises yields an empty list. The small helpers above it only
 * format names, dates and IDs. Nothing is kept between calls, and the order of the tests is the
 * order of the messages.
 */
#include "viewer/cli/export_notes.h"

#include "formats/pdb/day_count.h"
#include "viewer/export/account_names.h"

namespace viewer_cli {
namespace {

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

QString Quoted(const std::string& utf8) { return '"' + Text(utf8) + '"'; }

QString IsoDate(std::int32_t days) {
  // Day 0 stands for a missing date, so it must not reach the calendar conversion.
  if (days == 0) return "no date";
  const pdb::CalendarDate d = pdb::DaysToDate(days);
  // Zero padding to 4, 2 and 2 digits gives the ISO form: year 2004, month 3, day 7 becomes
  // 2004-03-07.
  return QString("%1-%2-%3").arg(d.year, 4, 10, QChar('0')).arg(d.month, 2, 10, QChar('0')).arg(d.day, 2, 10, QChar('0'));
}

QString Ids(const std::vector<std::int32_t>& ids) {
  QStringList items;
  for (const std::int32_t id : ids) items << QString("#%1").arg(id);
  return items.join(", ");
}

}  // namespace

QStringList ExportNotes(const viewer_export::ExportSummary& summary, const QString& default_currency) {
  QStringList notes;
  if (!summary.left_out.empty()) {
    QString text = QString("%1 left out, as an amount is not a number or infinite, which no finance program can hold:")
                       .arg(summary.left_out.size() == 1 ? QString("1 transaction")
                                                         : QString("%1 transactions").arg(summary.left_out.size()));
    for (const auto& t : summary.left_out) {
      // One arg() call with all three texts fills them in a single pass, so a "%1" inside a
      // description stays as it is.
      text += QString("\n  account %1, %2, %3").arg(Quoted(t.account), IsoDate(t.date), Quoted(t.description));
      // Built as a string of its own, because a further arg() on the line above would also search
      // the user's texts for markers. ID 0 is not shown.
      if (t.unique_id != 0) text += QString(", record ID %1").arg(t.unique_id);
    }
    notes << text;
  }
  // When every matching transaction was left out, rows is 0 too, but the note above has told why;
  // "no transaction matched" would then be false.
  if (summary.rows == 0 && summary.left_out.empty()) {
    notes << "no transaction matched; the accounts are written without transactions";
  }
  if (!summary.missing_accounts.empty()) {
    QString text = "transactions of accounts without an account record are written under accounts of their own:";
    for (const std::int32_t id : summary.missing_accounts) {
      // The number goes in first and the name last, so no later arg() searches the name for
      // markers.
      text += QString("\n  #%1 as %2").arg(id).arg(Quoted(viewer_export::MissingAccountName(id)));
    }
    notes << text;
  }
  if (!summary.missing_transfer_ends.empty()) {
    notes << QString("transfers with accounts that have no account record (%1) are written once, without a link")
                 .arg(Ids(summary.missing_transfer_ends));
  }
  if (!summary.shared_names.empty()) {
    QString text = "accounts that share a name, which a finance program would merge, are written with their IDs:";
    for (const viewer_export::SharedName& shared : summary.shared_names) {
      QStringList written;
      for (const std::string& name : shared.written) written << Quoted(name);
      text += QString("\n  %1 as %2").arg(Quoted(shared.name), written.join(", "));
    }
    notes << text;
  }
  if (!summary.deleted_entries.empty()) {
    QStringList entries;
    for (const auto& e : summary.deleted_entries) entries << QString("%1 %2 (#%3)").arg(e.list, Quoted(e.name)).arg(e.id);
    notes << "entries the handheld marks deleted are written as the viewer shows them: " + entries.join(", ");
  }
  if (!summary.renamed.empty()) {
    QString text = "QIF splits names at / : [ ] ^; written with look-alikes:";
    for (const auto& [name, written] : summary.renamed) text += QString("\n  %1 as %2").arg(Quoted(name), Quoted(written));
    notes << text;
  }
  if (!summary.default_currencies.empty()) {
    QStringList names;
    // An empty name would show as a bare pair of quotes, so it is put in words.
    for (const std::string& name : summary.default_currencies) names << (name.empty() ? "(no currency record)" : Quoted(name));
    // The wording follows the number of names: one gives "the currency ...: its accounts", two or
    // more "the currencies ...: their accounts".
    notes << QString("no ISO 4217 code for %1 %2: %3 accounts are written in %4 (--currency-default CODE chooses "
                     "another; --currency-code NAME=CODE names a currency's own)")
                 .arg(names.size() == 1 ? "the currency" : "the currencies", names.join(", "),
                      names.size() == 1 ? "its" : "their", default_currency);
  }
  if (summary.memos_cut > 0) {
    notes << QString("%1 cut to the 255 characters OFX allows (or the 390 bytes libofx keeps); --format csv "
                     "writes whole notes")
                 .arg(summary.memos_cut == 1 ? QString("1 memo was") : QString("%1 memos were").arg(summary.memos_cut));
  }
  return notes;
}

}  // namespace viewer_cli
