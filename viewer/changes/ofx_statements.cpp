/*
 * Recognises OFX bytes and turns them into plain transaction records in a single forward pass of
 * an XML reader. A leading byte order mark and white space are skipped, and the SGML form is cut
 * down to start at its OFX tag, so that both forms go through the same loop. The loop carries the
 * last ACCTID and the transaction being filled, so a statement's account has to come before its
 * transactions. Whether the file is this program's own is decided after the loop, once the ORG is
 * known.
 */
#include "viewer/changes/ofx_statements.h"

#include <algorithm>
#include <string_view>

#include <QTimeZone>
#include <QXmlStreamReader>

#include "formats/pdb/day_count.h"

namespace viewer_changes {
namespace {

constexpr char kOurInstitution[] = "RUV";  // FI's ORG, as ofx_export.cpp writes it
constexpr char kMissingAccount[] = "MISSING-";

std::string_view Text(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::string_view WithoutLeadingSpace(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  const std::size_t start = text.find_first_not_of(" \t\r\n");
  return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

// YYYYMMDD, perhaps with a time after it.
std::optional<std::int32_t> DayOf(const QString& text) {
  if (text.size() < 8) return std::nullopt;
  bool ok_year = false, ok_month = false, ok_day = false;
  const int year = text.left(4).toInt(&ok_year), month = text.mid(4, 2).toInt(&ok_month);
  const int day = text.mid(6, 2).toInt(&ok_day);
  // QDate refuses days that parse as numbers but do not exist, such as 20260230.
  if (!ok_year || !ok_month || !ok_day || !QDate(year, month, day).isValid()) return std::nullopt;
  return pdb::DateToDays(year, month, day);
}

int Decimals(const std::string& amount) {
  // "-22.00" has its point at index 3 of 6 characters, so 6 - 3 - 1 = 2 decimals; "-22" has none.
  const std::size_t point = amount.find('.');
  return point == std::string::npos ? 0 : static_cast<int>(amount.size() - point - 1);
}

}  // namespace

bool LooksLikeOfx(std::span<const std::uint8_t> bytes) {
  const std::string_view text = WithoutLeadingSpace(Text(bytes));
  if (text.starts_with("OFXHEADER:")) return true;
  // The OFX instruction has to lie within the first 512 bytes, so a long XML file of another kind
  // is not searched to its end.
  return text.starts_with("<?xml") && text.substr(0, 512).find("<?OFX") != std::string_view::npos;
}

outcome::Result<OfxStatements> ReadOfxStatements(std::span<const std::uint8_t> bytes) {
  std::string_view text = WithoutLeadingSpace(Text(bytes));
  // The SGML form's header lines come before its markup, which closes every element as XML does.
  if (text.starts_with("OFXHEADER:")) {
    const std::size_t start = text.find("<OFX>");
    text = start == std::string_view::npos ? std::string_view() : text.substr(start);
  }
  QXmlStreamReader xml(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
  OfxStatements read;
  read.decimals = -1;  // until an amount tells
  OfxTransaction transaction;
  std::int32_t account = 0;
  QString org;
  bool any_ofx = false;
  std::vector<QString> open;  // the elements around the reader
  while (!xml.atEnd()) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    if (token == QXmlStreamReader::StartElement) {
      open.push_back(xml.name().toString());
      if (open.back() == u"OFX") any_ofx = true;
      // A fresh record, so that a transaction without a NAME or MEMO does not keep the one before
      // it's.
      if (open.back() == u"STMTTRN") transaction = {.account_id = account};
    } else if (token == QXmlStreamReader::EndElement) {
      if (xml.name() == u"STMTTRN") {
        // Measured before the move below, which may empty the amount.
        read.decimals = std::max(read.decimals, Decimals(transaction.amount));
        read.transactions.push_back(std::move(transaction));
      }
      if (!open.empty()) open.pop_back();
    } else if (token == QXmlStreamReader::Characters && !xml.isWhitespace() && !open.empty()) {
      const QString& element = open.back();
      const QString value = xml.text().toString().trimmed();
      const std::string utf8 = value.toStdString();
      if (element == u"DTSERVER") {
        // The first 14 digits give the time to the second, and whatever follows them is dropped.
        // Setting the zone keeps the clock reading and declares it UTC. A shorter value gives an
        // invalid time, which ReadSince allows for.
        read.server_time = QDateTime::fromString(value.left(14), "yyyyMMddHHmmss");
        read.server_time.setTimeZone(QTimeZone::utc());
      } else if (element == u"ORG") {
        org = value;
      } else if (element == u"ACCTID") {
        // An account without a record is written "MISSING-ID".
        account = (value.startsWith(kMissingAccount) ? value.mid(sizeof kMissingAccount - 1) : value).toInt();
        // The sizeof above counts the closing NUL, hence its - 1: "MISSING-7" loses 8 characters
        // and reads as 7.
        read.account_ids.push_back(account);
      } else if (element == u"FITID") {
        transaction.fitid = utf8;
      } else if (element == u"DTPOSTED") {
        const auto day = DayOf(value);
        if (!day) {
          return outcome::Failure{"DTPOSTED " + utf8 + " is no date"};
        }
        transaction.date = *day;
      } else if (element == u"TRNAMT") {
        transaction.amount = utf8;
      } else if (element == u"NAME") {
        transaction.name = utf8;
      } else if (element == u"MEMO") {
        transaction.memo = utf8;
      }
    }
  }
  // Damage is reported ahead of a foreign ORG, since a file cut short may have lost its ORG.
  if (xml.hasError() || !any_ofx) {
    return outcome::Failure{any_ofx ? "Damaged OFX: " + xml.errorString().toStdString() : "No OFX markup"};
  }
  // Whole amounts leave 0 here, so -1 means that the file held no transaction.
  if (read.decimals < 0) read.decimals = 2;
  if (org != QLatin1String(kOurInstitution)) {
    return outcome::Failure{"An OFX file of another program (FI " + (org.isEmpty() ? std::string("none") : org.toStdString()) +
                            "): its FITIDs are not the handheld's transaction IDs"};
  }
  return read;
}

}  // namespace viewer_changes
