#include "formats/export/ofx_export.h"

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <memory>
#include <vector>

#include <QLocale>
#include <QXmlStreamWriter>

#include "formats/export/transaction_id.h"
#include "formats/pdb/day_count.h"

namespace viewer_view {
namespace {

using namespace Qt::StringLiterals;

constexpr char kSgmlHeader[] =
    "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nSECURITY:NONE\nENCODING:UTF-8\nCHARSET:NONE\nCOMPRESSION:NONE\n"
    "OLDFILEUID:NONE\nNEWFILEUID:NONE\n";
constexpr char kXmlHeader[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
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
  // `end` moves only to places where a character starts or the text ends, so no character is
  // split: two characters of "aéb" are its first three bytes.
  std::size_t end = 0;
  for (std::size_t i = 0; i <= text.size() && i <= bytes; ++i) {
    const bool starts_character = i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    if (!starts_character) continue;
    end = i;
    if (characters-- == 0) break;
  }
  return text.substr(0, end);
}

// Hands what the XML writer wrote into `written` on in pieces, in UTF-8
// with CR LF line ends and quotes as they are: libofx loses a quote written
// "&quot;", and content may hold one as it is (no element here has
// attributes). The writer writes into a string, not a device, which would
// take each of its many small pieces through a call of its own.
class OfxPieces {
 public:
  OfxPieces(QString& written, const ExportSink& sink) : written_(written), pieces_(sink) {}

  // Hands on what was written since the last call: once it is a piece's
  // worth, or with `all` whatever there is. False when the sink stopped.
  bool Pass(bool all) {
    const QByteArray utf8 = written_.toUtf8();
    written_.resize(0);  // keeps its room
    const std::string_view written(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    TextBuffer& out = pieces_.out();
    std::size_t from = 0;  // the start of the run not yet copied
    for (std::size_t i = 0; i < written.size(); ++i) {
      const bool quote = written[i] == '&' && written.substr(i, 6) == "&quot;";
      if (written[i] != '\n' && !quote) continue;
      out.append(written.substr(from, i - from));
      out.append(quote ? "\"" : "\r\n");
      i += quote ? 5 : 0;
      from = i + 1;
    }
    out.append(written.substr(from));
    return all ? pieces_.Finish() : pieces_.Flush();
  }

 private:
  QString& written_;
  ExportPieces pieces_;
};

class OfxWriter {
 public:
  OfxWriter(const MoneyData& data, const OfxOptions& options, const ExportSink& sink)
      : ids_(data), options_(options), xml_(&written_), pieces_(written_, sink) {
    xml_.setAutoFormatting(true);
    xml_.setAutoFormattingIndent(2);
    const QDateTime now = options.server_time.isValid() ? options.server_time : QDateTime::currentDateTimeUtc();
    server_time_ = now.toUTC();
    const QDate today = server_time_.date();
    today_ = handheld::DateToDays(today.year(), today.month(), today.day());
  }

  bool Write(const std::vector<std::unique_ptr<AccountStatement>>& statements, ExportSummary* summary) {
    // The writer starts a line before the first element; the SGML header
    // then ends with the blank line the form asks for.
    written_ = options_.form == OfxForm::kSgml ? kSgmlHeader : kXmlHeader;
    xml_.writeStartElement(u"OFX"_s);
    SignOn();
    if (!statements.empty()) xml_.writeStartElement(u"BANKMSGSRSV1"_s);
    for (std::size_t i = 0; i < statements.size(); ++i) {
      if (!Statement(*statements[i], static_cast<std::int32_t>(i + 1), summary)) return false;
    }
    xml_.writeEndDocument();  // closes every element and ends the line
    return pieces_.Pass(true);
  }

 private:
  void SignOn() {
    xml_.writeStartElement(u"SIGNONMSGSRSV1"_s);
    xml_.writeStartElement(u"SONRS"_s);
    Status();
    xml_.writeTextElement(u"DTSERVER"_s, QLocale::c().toString(server_time_, "yyyyMMddHHmmss"));
    xml_.writeTextElement(u"LANGUAGE"_s, "ENG");
    xml_.writeStartElement(u"FI"_s);
    xml_.writeTextElement(u"ORG"_s, kInstitution);
    xml_.writeTextElement(u"FID"_s, kInstitution);
    xml_.writeEndElement();
    xml_.writeEndElement();
    xml_.writeEndElement();
  }

  bool Statement(AccountStatement& statement, std::int32_t number, ExportSummary* summary) {
    const bool coded = IsCurrencyCode(statement.currency_name());
    // An account without transactions, and a filter without dates, has the day of the export.
    const std::int32_t end = statement.end_day().value_or(std::max(today_, statement.start_day().value_or(today_)));
    const std::int32_t start = statement.start_day().value_or(std::min(end, today_));
    xml_.writeStartElement(u"STMTTRNRS"_s);
    xml_.writeTextElement(u"TRNUID"_s, QString::number(number));
    Status();
    xml_.writeStartElement(u"STMTRS"_s);
    Text(u"CURDEF"_s, coded ? statement.currency_name() : options_.default_currency);
    xml_.writeStartElement(u"BANKACCTFROM"_s);
    xml_.writeTextElement(u"BANKID"_s, kInstitution);
    xml_.writeTextElement(u"ACCTID"_s, QString::number(statement.account_id()));
    xml_.writeTextElement(u"ACCTTYPE"_s, "CHECKING");
    xml_.writeEndElement();
    xml_.writeStartElement(u"BANKTRANLIST"_s);
    Date(u"DTSTART"_s, start);
    Date(u"DTEND"_s, end);
    StatementEntry entry;
    while (statement.Next(entry)) {
      Transaction(entry, coded ? "" : statement.currency_name());
      if (summary != nullptr) ++summary->rows;
      if (!pieces_.Pass(false)) return false;
    }
    xml_.writeEndElement();
    xml_.writeStartElement(u"LEDGERBAL"_s);
    Text(u"BALAMT"_s, statement.Balance());
    Date(u"DTASOF"_s, end);
    xml_.writeEndElement();
    xml_.writeEndElement();
    xml_.writeEndElement();
    return true;
  }

  void Transaction(const StatementEntry& e, std::string_view currency_in_memo) {
    xml_.writeStartElement(u"STMTTRN"_s);
    const bool transfer = e.row_class == RowClass::Transfer;
    const bool debit = e.amount.starts_with('-');
    xml_.writeTextElement(u"TRNTYPE"_s, transfer ? u"XFER"_s : debit ? u"DEBIT"_s : u"CREDIT"_s);
    Date(u"DTPOSTED"_s, e.date);
    Text(u"TRNAMT"_s, e.amount);
    Text(u"FITID"_s, ids_[e.row]);
    std::string_view name = FirstCharacters(e.description, kNameLength);
    const bool cut = name.size() < e.description.size();
    if (cut) name = name.substr(0, name.find_last_not_of(' ') + 1);  // no blank left dangling at the cut
    if (!name.empty()) Text(u"NAME"_s, name);
    memo_.clear();
    memo_.Add("Category: ", e.category);
    memo_.Add("Transfer: ", e.transfer_to);
    memo_.Add("Project: ", e.project);
    memo_.AddMarks(e);
    memo_.Add("Currency: ", currency_in_memo);
    if (cut) memo_.Add("", e.description);
    memo_.Add("", e.note);
    const std::string_view memo = FirstCharacters(memo_.text(), kMemoLength, kMemoBytes);
    if (!memo.empty()) Text(u"MEMO"_s, memo.substr(0, memo.find_last_not_of(' ') + 1));
    xml_.writeEndElement();
  }

  void Status() {
    xml_.writeStartElement(u"STATUS"_s);
    xml_.writeTextElement(u"CODE"_s, "0");
    xml_.writeTextElement(u"SEVERITY"_s, "INFO");
    xml_.writeEndElement();
  }

  // UTF-8 content; control characters, which XML 1.0 does not allow (and
  // line breaks, which readers of the format would not keep), as blanks.
  void Text(const QString& tag, std::string_view text) {
    QString content = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    for (QChar& c : content) {
      if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F)) c = u' ';
    }
    xml_.writeTextElement(tag, content);
  }

  void Date(const QString& tag, std::int32_t days) {
    const handheld::CalendarDate date = handheld::DaysToDate(days);
    char digits[24];
    const int n = std::snprintf(digits, sizeof digits, "%04d%02d%02d", date.year, date.month, date.day);
    xml_.writeTextElement(tag, QString::fromLatin1(digits, n));
  }

  TransactionIds ids_;
  const OfxOptions& options_;
  QString written_;
  QXmlStreamWriter xml_;
  OfxPieces pieces_;
  QDateTime server_time_;
  std::int32_t today_;
  Memo memo_;
};

}  // namespace

bool IsCurrencyCode(std::string_view name) {
  // Tests the form only: "EUR" passes and "Eur" does not, but so does any other three capitals,
  // whether or not a currency has that code.
  return name.size() == 3 && std::all_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

bool WriteOfx(const MoneyData& data, const ViewState& state, const ExportSink& sink, const OfxOptions& options,
              ExportSummary* summary) {
  // The writer and the statements are temporaries that last until Write returns, so the references
  // and text views they hold stay valid throughout.
  return OfxWriter(data, options, sink).Write(AccountStatements(data, state), summary);
}

WriteResult ExportOfx(const std::filesystem::path& path, const MoneyData& data, const ViewState& state,
                      const OfxOptions& options) {
  return ExportToFile(path, [&](const ExportSink& sink) { return WriteOfx(data, state, sink, options); });
}

}  // namespace viewer_view
