#include "formats/export/ofx_export.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "formats/export/account_statement.h"
#include "formats/pdb/day_count.h"

namespace viewer_view {
namespace {

// Lengths the format gives its short texts, in characters.
constexpr std::size_t kNameLength = 32;
constexpr std::size_t kAccountIdLength = 22;

// The longest start of the UTF-8 text `text` with at most `count` characters.
std::string_view FirstCharacters(std::string_view text, std::size_t count) {
  if (text.size() <= count) return text;  // no more characters than bytes
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool starts_character = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    if (starts_character && count-- == 0) return text.substr(0, i);
  }
  return text;
}

// Whether `text` holds no byte that element content must not hold as it
// stands, as nearly every text: it is then copied whole. Texts here are
// short; a plain loop beats a vectorized one's setup.
bool IsPlainContent(std::string_view text) {
  for (const char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == '&' || c == '<' || c == '>') return false;
  }
  return true;
}

// Element content: markup characters as entities; control characters,
// which XML 1.0 does not allow (and line breaks, which readers of the
// format would not keep), as blanks.
void AppendEscaped(TextBuffer& out, std::string_view text) {
  if (IsPlainContent(text)) return out.append(text);
  for (const char c : text) {
    switch (c) {
      case '&': out.append("&amp;"); break;
      case '<': out.append("&lt;"); break;
      case '>': out.append("&gt;"); break;
      default: out.push_back(static_cast<unsigned char>(c) < 0x20 ? ' ' : c);
    }
  }
}

// The date as YYYYMMDD; rows in date order share it, so the last one is kept.
class DateDigits {
 public:
  void Append(TextBuffer& out, std::int32_t days) {
    if (days != days_ || digits_.empty()) {
      days_ = days;
      digits_.clear();
      const handheld::CalendarDate date = handheld::DaysToDate(days);
      if (date.year >= 0 && date.year <= 9999) {
        char digits[8];
        PutDigits(digits, date.year, 4);
        PutDigits(digits + 4, date.month, 2);
        PutDigits(digits + 6, date.day, 2);
        digits_.append(std::string_view(digits, sizeof digits));
      } else {
        AppendZeroPadded(digits_, date.year, 4);
        AppendZeroPadded(digits_, date.month, 2);
        AppendZeroPadded(digits_, date.day, 2);
      }
    }
    out.append(digits_.view());
  }

 private:
  std::int32_t days_ = 0;
  TextBuffer digits_;
};

// Elements one to a line, indented by their depth.
class OfxWriter {
 public:
  explicit OfxWriter(TextBuffer& out, int depth = 0) : out_(out), depth_(depth) {}

  int depth() const { return depth_; }

  void Open(std::string_view tag) {
    StartLine();
    out_.push_back('<');
    out_.append(tag);
    out_.append(">\r\n");
    ++depth_;
  }
  void Close(std::string_view tag) {
    --depth_;
    StartLine();
    out_.append("</");
    out_.append(tag);
    out_.append(">\r\n");
  }
  void Element(std::string_view tag, std::string_view text) {
    StartTag(tag);
    AppendEscaped(out_, text);
    EndTag(tag);
  }
  void NumberElement(std::string_view tag, std::int32_t value) {
    StartTag(tag);
    AppendZeroPadded(out_, value, 1);
    EndTag(tag);
  }
  void DateElement(std::string_view tag, std::int32_t days) {
    StartTag(tag);
    date_.Append(out_, days);
    EndTag(tag);
  }
  void Status() {
    Open("STATUS");
    Element("CODE", "0");
    Element("SEVERITY", "INFO");
    Close("STATUS");
  }
  // An element's line up to its content, and from its content on.
  void StartTag(std::string_view tag) {
    StartLine();
    out_.push_back('<');
    out_.append(tag);
    out_.push_back('>');
  }
  void EndTag(std::string_view tag) {
    out_.append("</");
    out_.append(tag);
    out_.append(">\r\n");
  }

 private:
  void StartLine() { out_.append(static_cast<std::size_t>(2 * depth_), ' '); }

  TextBuffer& out_;
  int depth_ = 0;
  DateDigits date_;
};

// The STMTTRN elements of the rows. Their markup is the same for every row
// but for the elements left out, so it is written by OfxWriter once, at the
// rows' depth, and each row's texts are placed between its pieces.
class TransactionWriter {
 public:
  explicit TransactionWriter(int depth) {
    TextBuffer piece;
    OfxWriter ofx(piece, depth);
    const auto take = [&piece](std::string& text) {
      text = piece.str();
      piece.clear();
    };
    ofx.Open("STMTTRN");
    ofx.StartTag("TRNTYPE");
    take(to_type_);
    ofx.EndTag("TRNTYPE");
    ofx.StartTag("DTPOSTED");
    take(to_date_);
    ofx.EndTag("DTPOSTED");
    ofx.StartTag("TRNAMT");
    take(to_amount_);
    ofx.EndTag("TRNAMT");
    ofx.StartTag("FITID");
    take(to_id_);
    ofx.EndTag("FITID");
    take(after_id_);
    ofx.StartTag("NAME");
    take(name_start_);
    ofx.EndTag("NAME");
    take(name_end_);
    ofx.StartTag("MEMO");
    take(memo_start_);
    ofx.EndTag("MEMO");
    take(memo_end_);
    ofx.Close("STMTTRN");
    take(close_);
  }

  void Write(TextBuffer& out, const StatementEntry& e, std::int32_t account_id, std::string_view currency_in_memo,
             std::int32_t serial) {
    out.append(to_type_);
    out.append(e.row_class == RowClass::Transfer ? "XFER" : e.amount.starts_with('-') ? "DEBIT" : "CREDIT");
    out.append(to_date_);
    date_.Append(out, e.date);
    out.append(to_amount_);
    out.append(e.amount);  // an amount text holds no markup
    out.append(to_id_);
    char id[24];  // two 32-bit numbers and the hyphen
    char* end = std::to_chars(id, id + 11, account_id).ptr;
    *end++ = '-';
    end = std::to_chars(end, id + sizeof id, serial).ptr;
    out.append(id, end);
    out.append(after_id_);
    std::string_view name = FirstCharacters(e.description, kNameLength);
    const bool cut = name.size() < e.description.size();
    if (cut) name = name.substr(0, name.find_last_not_of(' ') + 1);  // no blank left dangling at the cut
    if (!name.empty()) {
      out.append(name_start_);
      AppendEscaped(out, name);
      out.append(name_end_);
    }
    const std::size_t memo_line = out.size();
    out.append(memo_start_);
    Memo<AppendEscaped> memo(out);
    if (cut) memo.Add("", e.description);
    memo.Add("", e.note);
    memo.Add("Category: ", e.category);
    memo.Add("Transfer: ", e.transfer_to);
    memo.Add("Project: ", e.project);
    memo.AddMarkWords(e);
    memo.Add("Currency: ", currency_in_memo);
    if (memo.empty()) {
      out.truncate(memo_line);
    } else {
      out.append(memo_end_);
    }
    out.append(close_);
  }

 private:
  std::string to_type_, to_date_, to_amount_, to_id_, after_id_, name_start_, name_end_, memo_start_, memo_end_,
      close_;
  DateDigits date_;
};

}  // namespace

bool IsCurrencyCode(std::string_view name) {
  return name.size() == 3 && std::all_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

bool WriteOfx(const MoneyData& data, const ViewState& state, std::string_view default_currency,
              const ExportSink& sink) {
  std::vector<std::unique_ptr<AccountStatement>> statements = AccountStatements(data, state);
  std::erase_if(statements, [](const auto& statement) { return statement->row_count() == 0; });
  std::int32_t last_day = 0;
  for (std::size_t i = 0; i < statements.size(); ++i) {
    last_day = i == 0 ? statements[i]->last_day() : std::max(last_day, statements[i]->last_day());
  }

  ExportPieces pieces(sink);
  OfxWriter ofx(pieces.out());
  pieces.out().append(
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\r\n"
      "<?OFX OFXHEADER=\"200\" VERSION=\"220\" SECURITY=\"NONE\" OLDFILEUID=\"NONE\" NEWFILEUID=\"NONE\"?>\r\n");
  ofx.Open("OFX");
  ofx.Open("SIGNONMSGSRSV1");
  ofx.Open("SONRS");
  ofx.Status();
  ofx.DateElement("DTSERVER", last_day);
  ofx.Element("LANGUAGE", "ENG");
  ofx.Close("SONRS");
  ofx.Close("SIGNONMSGSRSV1");
  if (!statements.empty()) ofx.Open("BANKMSGSRSV1");
  TextBuffer account_id;
  std::optional<TransactionWriter> transactions;  // made at the depth of the rows, the same in every statement
  std::int32_t transaction_uid = 0;
  for (const auto& statement : statements) {
    const bool coded = IsCurrencyCode(statement->currency_name());
    ofx.Open("STMTTRNRS");
    ofx.NumberElement("TRNUID", ++transaction_uid);
    ofx.Status();
    ofx.Open("STMTRS");
    ofx.Element("CURDEF", coded ? statement->currency_name() : default_currency);
    ofx.Open("BANKACCTFROM");
    ofx.Element("BANKID", "RUV");
    account_id.clear();
    AppendZeroPadded(account_id, statement->account_id(), 1);
    account_id.push_back(' ');
    account_id.append(statement->account_name());
    ofx.Element("ACCTID", FirstCharacters(account_id.view(), kAccountIdLength));
    ofx.Element("ACCTTYPE", "CHECKING");
    ofx.Close("BANKACCTFROM");
    ofx.Open("BANKTRANLIST");
    ofx.DateElement("DTSTART", statement->first_day());
    ofx.DateElement("DTEND", statement->last_day());
    if (!transactions) transactions.emplace(ofx.depth());
    StatementEntry entry;
    while (statement->Next(entry)) {
      const MV_RECORD& r = data.records[entry.row];
      transactions->Write(pieces.out(), entry, r.account, coded ? "" : statement->currency_name(), r.serial);
      if (!pieces.Flush()) return false;
    }
    ofx.Close("BANKTRANLIST");
    ofx.Open("LEDGERBAL");
    ofx.Element("BALAMT", statement->Balance());
    ofx.DateElement("DTASOF", statement->last_day());
    ofx.Close("LEDGERBAL");
    ofx.Close("STMTRS");
    ofx.Close("STMTTRNRS");
  }
  if (!statements.empty()) ofx.Close("BANKMSGSRSV1");
  ofx.Close("OFX");
  return pieces.Finish();
}

WriteResult ExportOfx(const std::filesystem::path& path, const MoneyData& data, const ViewState& state,
                      std::string_view default_currency) {
  return ExportToFile(path, [&](const ExportSink& sink) { return WriteOfx(data, state, default_currency, sink); });
}

}  // namespace viewer_view
