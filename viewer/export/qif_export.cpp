/*
 * Turns the selected accounts into QIF text, one entry at a time. WriteQif opens each account with
 * a block, then draws rows from its statement and hands them to a QifWriter, which appends to the
 * buffer of the ExportPieces. That buffer is offered to the sink after each row, and a refusal
 * ends the export. One writer serves the whole export, so its memo and date texts are reused from
 * row to row, and a block must come before its account's entries.
 */
#include "viewer/export/qif_export.h"

#include <algorithm>

#include "viewer/export/one_line.h"

namespace viewer_export {
namespace {

// What stands in a name for a character that importers split names on:
// "/" starts a class, ":" a subcategory, "[" and "]" enclose a transfer's
// account, "^" ends an entry.
std::string_view LookAlike(unsigned char c) {
  // The cases are all ASCII, so no byte of a multi-byte UTF-8 character can match one, and a name
  // can be walked byte by byte. An empty result means that the character stays.
  switch (c) {
    case '/': return "\u2215";  // division slash
    case ':': return "\u2236";  // ratio
    case '[': return "\uFF3B";  // fullwidth brackets
    case ']': return "\uFF3D";
    case '^': return "\u02C6";  // modifier letter circumflex
    default: return "";
  }
}

class QifWriter {
 public:
  QifWriter(std::string& out, const QifOptions& options, ExportSummary* summary)
      : out_(out), options_(options), summary_(summary) {}

  void AccountBlock(const AccountStatement& statement) {
    out_.append("!Account\r\nN");
    Name(statement.account_name());
    out_.append("\r\nTBank\r\n");
    if (!statement.has_record()) out_.append("DNo account record on the handheld\r\n");
    out_.append("^\r\n!Type:Bank\r\n");
  }

  // False when the entry is not written.
  bool Entry(const StatementEntry& e) {
    const bool transfer = e.transfer != TransferKind::kNone;
    const bool linked = e.transfer == TransferKind::kBetweenAccounts && !e.other_currency;
    // Decided before anything is appended, so a skipped row leaves no trace in the buffer.
    if (linked && !e.held_here && options_.transfers == TransferRows::kOnce) return false;
    out_.push_back('D');
    out_.append(dates_.Text(e.date));
    out_.append("\r\n");
    Field('T', e.amount);
    Field('P', e.description);
    memo_.clear();
    memo_.Add("", e.note);
    if (transfer) {
      // Money moved: no expense or income, nor a class an importer counts it under.
      memo_.Add("Category: ", e.category);
      memo_.Add("Project: ", e.project);
      if (!linked) memo_.AddTransfer(e, true);
    }
    memo_.AddMarks(e);
    if (!memo_.text().empty()) Field('M', memo_.text());
    if (linked) {
      out_.append("L[");
      Name(e.transfer_to);
      out_.append("]\r\n");
    } else if (!transfer && (!e.category.empty() || !e.project.empty())) {
      // A row with a project alone gives "L/Project". A slash within either name has become a
      // look-alike, so the one added here is the only one on the line.
      out_.push_back('L');
      Name(e.category);
      if (!e.project.empty()) {
        out_.push_back('/');
        Name(e.project);
      }
      out_.append("\r\n");
    }
    if (e.cleared) out_.append("C*\r\n");
    out_.append("^\r\n");
    return true;
  }

 private:
  void Field(char code, std::string_view text) {
    out_.push_back(code);
    out_.append(text);
    out_.append("\r\n");
  }

  // `name` with look-alikes; a name so changed is noted once.
  void Name(std::string_view name) {
    const std::size_t start = out_.size();
    bool changed = false;
    for (const char c : name) {
      const std::string_view look_alike = LookAlike(static_cast<unsigned char>(c));
      if (look_alike.empty()) {
        out_.push_back(c);
        continue;
      }
      out_.append(look_alike);
      changed = true;
    }
    if (!changed || summary_ == nullptr) return;
    auto& renamed = summary_->renamed;
    const auto known = [&](const auto& pair) { return pair.first == name; };
    // Looked up by the name as it was, so an account met again in many transfers is noted only
    // once.
    if (std::none_of(renamed.begin(), renamed.end(), known)) {
      renamed.emplace_back(name, std::string_view(out_).substr(start));
    }
  }

  std::string& out_;
  const QifOptions& options_;
  ExportSummary* summary_;
  Memo memo_;
  pdb::DateMemo dates_ = DigitDateMemo(DigitDates::kMonthDayYear);
};

}  // namespace

bool WriteQif(const MoneyData& data, const viewer_view::ViewState& state, const ExportSink& sink,
              const QifOptions& options, ExportSummary* summary) {
  ExportPieces pieces(sink);
  QifWriter qif(pieces.out(), options, summary);
  const AccountNames names(data, Joint(state.ExportDelimiter));
  for (const auto& statement : AccountStatements(data, state, names, summary)) {
    // Written before the first row is asked for, so an account without rows still has its block.
    qif.AccountBlock(*statement);
    StatementEntry entry;
    while (statement->Next(entry)) {
      // Entry stands first in the condition: the row must be written even when there is no summary
      // to count it.
      if (qif.Entry(entry) && summary != nullptr) ++summary->rows;
      if (!pieces.Flush()) return false;
    }
  }
  return pieces.Finish();
}

outcome::Result<> ExportQif(const std::filesystem::path& path, const MoneyData& data, const viewer_view::ViewState& state,
                      const QifOptions& options) {
  return ExportToFile(path, [&](const ExportSink& sink) { return WriteQif(data, state, sink, options); });
}

}  // namespace viewer_export
