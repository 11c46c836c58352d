#include "viewer/export/ofx_export.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdint>
#include <memory>
#include <vector>

#include <QLocale>

#include "formats/pdb/day_count.h"
#include "viewer/export/markup_writer.h"
#include "viewer/export/one_line.h"
#include "viewer/export/transaction_id.h"

namespace viewer_export {
namespace {

// The markup starts a line before its first element: the SGML header then
// ends with the blank line the form asks for.
constexpr char kSgmlHeader[] =
    "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:UTF-8\r\nCHARSET:NONE\r\n"
    "COMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n";
constexpr char kXmlHeader[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\r\n"
    R"(<?OFX OFXHEADER="200" VERSION="220" SECURITY="NONE" OLDFILEUID="NONE" NEWFILEUID="NONE"?>)";
constexpr char kInstitution[] = "RUV";

// The lengths the format gives its texts, in characters; and the bytes of
// a memo that libofx keeps.
constexpr std::size_t kNameLength = 32;
constexpr std::size_t kMemoLength = 255;
constexpr std::size_t kMemoBytes = 390;

// The longest start of the UTF-8 text `text` with at most `characters`
// characters and `bytes` bytes.
std::string_view FirstCharacters(std::string_view text, std::size_t characters, std::size_t bytes = SIZE_MAX) {
  std::size_t end = 0;
  for (std::size_t i = 0; i <= text.size() && i <= bytes; ++i) {
    const bool starts_character = i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    if (!starts_character) continue;
    end = i;
    if (characters-- == 0) break;
  }
  return text.substr(0, end);
}

// A time zone's offsets east of UTC, in seconds, over the handheld's days
// (1904 to 2083), from its transitions: found once, as a zone's own look-up
// of each day's offset took a seventh of an export's time.
class ZoneOffsets {
 public:
  explicit ZoneOffsets(const QTimeZone& zone) {
    const QDateTime first(QDate(1904, 1, 1), QTime(0, 0), QTimeZone::utc());
    first_ = zone.offsetFromUtc(first);
    for (const QTimeZone::OffsetData& t : zone.transitions(first, QDateTime(QDate(2084, 1, 1), QTime(0, 0), QTimeZone::utc()))) {
      changes_.emplace_back(t.atUtc.toSecsSinceEpoch(), t.offsetFromUtc);
    }
  }

  int At(qint64 utc_seconds) const {
    const auto later = std::upper_bound(changes_.begin(), changes_.end(), std::pair(utc_seconds, INT_MAX));
    return later == changes_.begin() ? first_ : std::prev(later)->second;
  }

 private:
  int first_;
  std::vector<std::pair<qint64, int>> changes_;  // from when, the offset
};

// The day `days` at the time halfway between noon in UTC and noon in the
// zone (as UTC, "YYYYMMDDHHMMSS[0:GMT]"): within the day in both, as no
// zone is 24 hours off UTC.
std::string DayInBothZones(std::int32_t days, const ZoneOffsets& zone) {
  constexpr qint64 kDay = 24 * 3600;
  constexpr qint64 k1904 = -2082844800;  // 1904-01-01 00:00 UTC, in seconds since 1970
  const int second = 12 * 3600 - zone.At(k1904 + days * kDay + kDay / 2) / 2;
  char time[32];
  std::snprintf(time, sizeof time, "%02d%02d%02d[0:GMT]", second / 3600, second / 60 % 60, second % 60);
  return DigitDate(days, DigitDates::kYearMonthDay) + time;
}

class OfxWriter {
 public:
  OfxWriter(const MoneyData& data, const OfxOptions& options, const ExportSink& sink, ExportSummary* summary)
      : ids_(data),
        options_(options),
        summary_(summary),
        pieces_(sink),
        markup_(pieces_.out()),
        dates_([zone = std::make_shared<ZoneOffsets>(options.time_zone)](std::int32_t days) {
          return DayInBothZones(days, *zone);
        }) {
    const QDateTime now = options.server_time.isValid() ? options.server_time : QDateTime::currentDateTimeUtc();
    server_time_ = now.toUTC();
    const QDate today = server_time_.date();
    today_ = pdb::DateToDays(today.year(), today.month(), today.day());
  }

  bool Write(const std::vector<std::unique_ptr<AccountStatement>>& statements) {
    pieces_.out().append(options_.form == OfxForm::kSgml ? kSgmlHeader : kXmlHeader);
    markup_.Start("OFX");
    SignOn();
    if (!statements.empty()) markup_.Start("BANKMSGSRSV1");
    for (std::size_t i = 0; i < statements.size(); ++i) {
      if (!Statement(*statements[i], static_cast<std::int32_t>(i + 1))) return false;
    }
    markup_.Finish();
    return pieces_.Finish();
  }

 private:
  void SignOn() {
    markup_.Start("SIGNONMSGSRSV1");
    markup_.Start("SONRS");
    Status();
    markup_.Leaf("DTSERVER", QLocale::c().toString(server_time_, "yyyyMMddHHmmss").toStdString());
    markup_.Leaf("LANGUAGE", "ENG");
    markup_.Start("FI");
    markup_.Leaf("ORG", kInstitution);
    markup_.Leaf("FID", kInstitution);
    markup_.End();
    markup_.End();
    markup_.End();
  }

  bool Statement(AccountStatement& statement, std::int32_t number) {
    const std::string currency = CurrencyCode(statement);
    const bool coded = !currency.empty();
    // An account without transactions, and a filter without dates, has the day of the export.
    const std::int32_t end = statement.end_day().value_or(std::max(today_, statement.start_day().value_or(today_)));
    const std::int32_t start = statement.start_day().value_or(std::min(end, today_));
    markup_.Start("STMTTRNRS");
    markup_.Leaf("TRNUID", std::to_string(number));
    Status();
    markup_.Start("STMTRS");
    markup_.Leaf("CURDEF", coded ? currency : options_.default_currency);
    markup_.Start("BANKACCTFROM");
    markup_.Leaf("BANKID", kInstitution);
    const std::string id = std::to_string(statement.account_id());
    markup_.Leaf("ACCTID", statement.has_record() ? id : "MISSING-" + id);
    markup_.Leaf("ACCTTYPE", "CHECKING");
    markup_.End();
    markup_.Start("BANKTRANLIST");
    Date("DTSTART", start);
    Date("DTEND", end);
    StatementEntry entry;
    while (statement.Next(entry)) {
      Transaction(entry, coded ? "" : statement.currency_name());
      if (summary_ != nullptr) ++summary_->rows;
      if (!pieces_.Flush()) return false;
    }
    markup_.End();
    markup_.Start("LEDGERBAL");
    markup_.Leaf("BALAMT", statement.Balance());
    Date("DTASOF", end);
    markup_.End();
    markup_.End();
    markup_.End();
    return true;
  }

  // The code of the account's currency; empty when the default stands for it.
  std::string CurrencyCode(const AccountStatement& statement) {
    if (const auto id = statement.currency_id()) {
      if (const auto code = options_.currency_codes.find(*id); code != options_.currency_codes.end()) {
        return code->second;
      }
    }
    if (IsCurrencyCode(statement.currency_name())) return std::string(statement.currency_name());
    if (summary_ != nullptr) {
      auto& defaulted = summary_->default_currencies;
      const std::string name(statement.currency_name());
      if (std::find(defaulted.begin(), defaulted.end(), name) == defaulted.end()) defaulted.push_back(name);
    }
    return {};
  }

  void Transaction(const StatementEntry& e, std::string_view currency_in_memo) {
    markup_.Start("STMTTRN");
    const bool transfer = e.transfer != TransferKind::kNone;
    const bool debit = e.amount.starts_with('-');
    markup_.Leaf("TRNTYPE", transfer ? "XFER" : debit ? "DEBIT" : "CREDIT");
    Date("DTPOSTED", e.date);
    markup_.Leaf("TRNAMT", e.amount);
    markup_.Leaf("FITID", ids_[e.row]);
    std::string_view name = FirstCharacters(e.description, kNameLength);
    const bool cut = name.size() < e.description.size();
    if (cut) name = name.substr(0, name.find_last_not_of(' ') + 1);  // no blank left dangling at the cut
    if (!name.empty()) markup_.Leaf("NAME", name);
    memo_.clear();
    memo_.Add("Category: ", e.category);
    memo_.AddTransfer(e, false);
    memo_.Add("Project: ", e.project);
    memo_.AddMarks(e);
    memo_.Add("Currency: ", currency_in_memo);
    if (cut) memo_.Add("", e.description);
    memo_.Add("", e.note);
    const std::string_view memo = FirstCharacters(memo_.text(), kMemoLength, kMemoBytes);
    if (memo.size() < memo_.text().size() && summary_ != nullptr) ++summary_->memos_cut;
    if (!memo.empty()) markup_.Leaf("MEMO", memo.substr(0, memo.find_last_not_of(' ') + 1));
    markup_.End();
  }

  void Status() {
    markup_.Start("STATUS");
    markup_.Leaf("CODE", "0");
    markup_.Leaf("SEVERITY", "INFO");
    markup_.End();
  }

  void Date(std::string_view tag, std::int32_t days) { markup_.Leaf(tag, dates_.Text(days)); }

  TransactionIds ids_;
  const OfxOptions& options_;
  ExportSummary* summary_;
  ExportPieces pieces_;
  MarkupWriter markup_;
  pdb::DateMemo dates_;
  QDateTime server_time_;
  std::int32_t today_;
  Memo memo_;
};

}  // namespace

bool IsCurrencyCode(std::string_view name) {
  return name.size() == 3 && std::all_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

bool WriteOfx(const MoneyData& data, const viewer_view::ViewState& state, const ExportSink& sink,
              const OfxOptions& options, ExportSummary* summary) {
  const AccountNames names(data, Joint(state.ExportDelimiter));
  return OfxWriter(data, options, sink, summary).Write(AccountStatements(data, state, names, summary));
}

outcome::Result<> ExportOfx(const std::filesystem::path& path, const MoneyData& data, const viewer_view::ViewState& state,
                      const OfxOptions& options) {
  return ExportToFile(path, [&](const ExportSink& sink) { return WriteOfx(data, state, sink, options); });
}

}  // namespace viewer_export
