#include "formats/export/ofx_export.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include <QIODevice>
#include <QLocale>
#include <QXmlStreamWriter>

#include "formats/export/transaction_id.h"
#include "formats/pdb/day_count.h"

namespace viewer_view {
namespace {

constexpr char kSgmlHeader[] =
    "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nSECURITY:NONE\nENCODING:UTF-8\nCHARSET:NONE\nCOMPRESSION:NONE\n"
    "OLDFILEUID:NONE\nNEWFILEUID:NONE\n";
constexpr char kXmlHeader[] =
    R"(OFXHEADER="200" VERSION="220" SECURITY="NONE" OLDFILEUID="NONE" NEWFILEUID="NONE")";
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

// What the XML writer writes, handed on in pieces with CR LF line ends and
// quotes as they are: libofx loses a quote written "&quot;", and content
// may hold one as it is (no element here has attributes).
class OfxDevice final : public QIODevice {
 public:
  explicit OfxDevice(const ExportSink& sink) : pieces_(sink) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

  // Hands on what was written since the last call: once it is a piece's
  // worth, or with `all` whatever there is. False when the sink stopped.
  bool Pass(bool all) {
    TextBuffer& out = pieces_.out();
    for (std::size_t i = 0; i < written_.size(); ++i) {
      if (written_[i] == '\n') {
        out.append("\r\n");
      } else if (written_.compare(i, 6, "&quot;") == 0) {
        out.push_back('"');
        i += 5;
      } else {
        out.push_back(written_[i]);
      }
    }
    written_.clear();
    return all ? pieces_.Finish() : pieces_.Flush();
  }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    written_.append(data, static_cast<std::size_t>(size));
    return size;
  }

 private:
  std::string written_;
  ExportPieces pieces_;
};

class OfxWriter {
 public:
  OfxWriter(const MoneyData& data, const OfxOptions& options, const ExportSink& sink)
      : ids_(data), options_(options), device_(sink), xml_(&device_) {
    xml_.setAutoFormatting(true);
    xml_.setAutoFormattingIndent(2);
    const QDateTime now = options.server_time.isValid() ? options.server_time : QDateTime::currentDateTimeUtc();
    server_time_ = now.toUTC();
    const QDate today = server_time_.date();
    today_ = handheld::DateToDays(today.year(), today.month(), today.day());
  }

  bool Write(const std::vector<std::unique_ptr<AccountStatement>>& statements, ExportSummary* summary) {
    if (options_.form == OfxForm::kSgml) {
      device_.write(kSgmlHeader);
    } else {
      xml_.writeStartDocument("1.0", false);
      xml_.writeProcessingInstruction("OFX", kXmlHeader);
    }
    xml_.writeStartElement("OFX");
    SignOn();
    if (!statements.empty()) xml_.writeStartElement("BANKMSGSRSV1");
    for (std::size_t i = 0; i < statements.size(); ++i) {
      if (!Statement(*statements[i], static_cast<std::int32_t>(i + 1), summary)) return false;
    }
    xml_.writeEndDocument();  // closes every element and ends the line
    return device_.Pass(true);
  }

 private:
  void SignOn() {
    xml_.writeStartElement("SIGNONMSGSRSV1");
    xml_.writeStartElement("SONRS");
    Status();
    xml_.writeTextElement("DTSERVER", QLocale::c().toString(server_time_, "yyyyMMddHHmmss"));
    xml_.writeTextElement("LANGUAGE", "ENG");
    xml_.writeStartElement("FI");
    xml_.writeTextElement("ORG", kInstitution);
    xml_.writeTextElement("FID", kInstitution);
    xml_.writeEndElement();
    xml_.writeEndElement();
    xml_.writeEndElement();
  }

  bool Statement(AccountStatement& statement, std::int32_t number, ExportSummary* summary) {
    const bool coded = IsCurrencyCode(statement.currency_name());
    // An account without transactions, and a filter without dates, has the day of the export.
    const std::int32_t end = statement.end_day().value_or(std::max(today_, statement.start_day().value_or(today_)));
    const std::int32_t start = statement.start_day().value_or(std::min(end, today_));
    xml_.writeStartElement("STMTTRNRS");
    xml_.writeTextElement("TRNUID", QString::number(number));
    Status();
    xml_.writeStartElement("STMTRS");
    Text("CURDEF", coded ? statement.currency_name() : options_.default_currency);
    xml_.writeStartElement("BANKACCTFROM");
    xml_.writeTextElement("BANKID", kInstitution);
    xml_.writeTextElement("ACCTID", QString::number(statement.account_id()));
    xml_.writeTextElement("ACCTTYPE", "CHECKING");
    xml_.writeEndElement();
    xml_.writeStartElement("BANKTRANLIST");
    Date("DTSTART", start);
    Date("DTEND", end);
    StatementEntry entry;
    while (statement.Next(entry)) {
      Transaction(entry, coded ? "" : statement.currency_name());
      if (summary != nullptr) ++summary->rows;
      if (!device_.Pass(false)) return false;
    }
    xml_.writeEndElement();
    xml_.writeStartElement("LEDGERBAL");
    Text("BALAMT", statement.Balance());
    Date("DTASOF", end);
    xml_.writeEndElement();
    xml_.writeEndElement();
    xml_.writeEndElement();
    return true;
  }

  void Transaction(const StatementEntry& e, std::string_view currency_in_memo) {
    xml_.writeStartElement("STMTTRN");
    const bool transfer = e.row_class == RowClass::Transfer;
    xml_.writeTextElement("TRNTYPE", transfer ? "XFER" : e.amount.starts_with('-') ? "DEBIT" : "CREDIT");
    Date("DTPOSTED", e.date);
    Text("TRNAMT", e.amount);
    Text("FITID", ids_[e.row]);
    std::string_view name = FirstCharacters(e.description, kNameLength);
    const bool cut = name.size() < e.description.size();
    if (cut) name = name.substr(0, name.find_last_not_of(' ') + 1);  // no blank left dangling at the cut
    if (!name.empty()) Text("NAME", name);
    memo_.clear();
    memo_.Add("Category: ", e.category);
    memo_.Add("Transfer: ", e.transfer_to);
    memo_.Add("Project: ", e.project);
    memo_.AddMarks(e);
    memo_.Add("Currency: ", currency_in_memo);
    if (cut) memo_.Add("", e.description);
    memo_.Add("", e.note);
    const std::string_view memo = FirstCharacters(memo_.text(), kMemoLength, kMemoBytes);
    if (!memo.empty()) Text("MEMO", memo.substr(0, memo.find_last_not_of(' ') + 1));
    xml_.writeEndElement();
  }

  void Status() {
    xml_.writeStartElement("STATUS");
    xml_.writeTextElement("CODE", "0");
    xml_.writeTextElement("SEVERITY", "INFO");
    xml_.writeEndElement();
  }

  // UTF-8 content; control characters, which XML 1.0 does not allow (and
  // line breaks, which readers of the format would not keep), as blanks.
  void Text(const char* tag, std::string_view text) {
    QString content = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    for (QChar& c : content) {
      if (c.category() == QChar::Other_Control) c = u' ';
    }
    xml_.writeTextElement(tag, content);
  }

  void Date(const char* tag, std::int32_t days) {
    const handheld::CalendarDate date = handheld::DaysToDate(days);
    xml_.writeTextElement(tag, QString::asprintf("%04d%02d%02d", date.year, date.month, date.day));
  }

  TransactionIds ids_;
  const OfxOptions& options_;
  OfxDevice device_;
  QXmlStreamWriter xml_;
  QDateTime server_time_;
  std::int32_t today_;
  Memo memo_;
};

}  // namespace

bool IsCurrencyCode(std::string_view name) {
  return name.size() == 3 && std::all_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

bool WriteOfx(const MoneyData& data, const ViewState& state, const ExportSink& sink, const OfxOptions& options,
              ExportSummary* summary) {
  return OfxWriter(data, options, sink).Write(AccountStatements(data, state), summary);
}

std::string ExportOfx(const std::filesystem::path& path, const MoneyData& data, const ViewState& state,
                      const OfxOptions& options) {
  return ExportToFile(path, [&](const ExportSink& sink) { return WriteOfx(data, state, sink, options); });
}

}  // namespace viewer_view
