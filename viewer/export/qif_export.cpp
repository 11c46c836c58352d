#include "viewer/export/qif_export.h"

#include <algorithm>

namespace viewer_export {
namespace {

// What stands in a name for a character that importers split names on:
// "/" starts a class, ":" a subcategory, "[" and "]" enclose a transfer's
// account, "^" ends an entry; control characters vanish.
std::string_view LookAlike(unsigned char c) {
  switch (c) {
    case '/': return "\u2215";  // division slash
    case ':': return "\u2236";  // ratio
    case '[': return "\uFF3B";  // fullwidth brackets
    case ']': return "\uFF3D";
    case '^': return "\u02C6";  // modifier letter circumflex
    default: return c < 0x20 || c == 0x7F ? " " : "";
  }
}

class QifWriter {
 public:
  QifWriter(viewer_view::TextBuffer& out, const QifOptions& options, ExportSummary* summary)
      : out_(out), options_(options), summary_(summary) {}

  void AccountBlock(const AccountStatement& statement) {
    out_.append("!Account\r\nN");
    Name(statement.account_name());
    out_.append("\r\nTBank\r\n^\r\n!Type:Bank\r\n");
  }

  // False when the entry is not written.
  bool Entry(const StatementEntry& e) {
    const bool transfer = e.row_class == viewer_view::RowClass::Transfer;
    const bool linked = transfer && !e.other_currency;
    if (linked && !e.held_here && options_.transfers == TransferRows::kOnce) return false;
    out_.push_back('D');
    out_.append(dates_.Text(e.date));
    out_.append("\r\n");
    Field('T', e.amount);
    Field('P', e.description);
    memo_.clear();
    memo_.Add("", e.note);
    if (transfer) memo_.Add("Category: ", e.category);  // money moved: no expense or income
    if (transfer && !linked) {
      other_.assign(e.transfer_to).append(" (").append(e.other_amount);
      if (!e.other_currency_name.empty()) other_.append(" ").append(e.other_currency_name);
      memo_.Add("Transfer: ", other_.append(")"));
    }
    memo_.AddMarks(e);
    if (!memo_.text().empty()) Field('M', memo_.text());
    const std::string_view category = transfer ? std::string_view() : e.category;
    if (linked || !category.empty() || !e.project.empty()) {
      out_.push_back('L');
      if (linked) {
        out_.push_back('[');
        Name(e.transfer_to);
        out_.push_back(']');
      } else {
        Name(category);
      }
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

  // `value` with leading zeros up to `width` digits.
  // `name` with look-alikes; a name so changed is noted once.
  void Name(std::string_view name) {
    const std::size_t start = out_.size();
    bool changed = false;
    for (std::size_t i = 0; i < name.size(); ++i) {
      const auto c = static_cast<unsigned char>(name[i]);
      const bool c1_control = c == 0xC2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) <= 0x9F;
      const std::string_view look_alike = c1_control ? " " : LookAlike(c);
      if (look_alike.empty()) {
        out_.push_back(name[i]);
        continue;
      }
      out_.append(look_alike);
      changed = true;
      i += c1_control ? 1 : 0;
    }
    if (!changed || summary_ == nullptr) return;
    auto& renamed = summary_->renamed;
    const auto known = [&](const auto& pair) { return pair.first == name; };
    if (std::none_of(renamed.begin(), renamed.end(), known)) {
      renamed.emplace_back(name, out_.view().substr(start));
    }
  }

  viewer_view::TextBuffer& out_;
  const QifOptions& options_;
  ExportSummary* summary_;
  Memo memo_;
  pdb::DateMemo dates_ = DigitDateMemo(DigitDates::kMonthDayYear);
  std::string other_;
};

}  // namespace

bool WriteQif(const MoneyData& data, const viewer_view::ViewState& state, const ExportSink& sink,
              const QifOptions& options, ExportSummary* summary) {
  ExportPieces pieces(sink);
  QifWriter qif(pieces.out(), options, summary);
  for (const auto& statement : AccountStatements(data, state)) {
    qif.AccountBlock(*statement);
    StatementEntry entry;
    while (statement->Next(entry)) {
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
