// ruvexport --format qif and ofx: golden files for a small backup, the
// options they refuse, and the sample read back by readers written here
// from the formats' documentation.
#include <gtest/gtest.h>

#include <QXmlStreamReader>
#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "formats/pdb/day_count.h"
#include "formats/pdb/record_layouts.h"
#include "testing/fixtures.h"
#include "viewer/cli/tests/run_ruvexport.h"
#include "viewer/data/MoneyData.h"
#include "viewer/view/text_encoding.h"

namespace {

namespace fs = std::filesystem;
using namespace cli_testing;

// The day count narrowed to 16 bits, as the fixtures' transactions take it here.
std::uint16_t Day(int year, int month, int day) {
  return static_cast<std::uint16_t>(pdb::DateToDays(year, month, day));
}

// from_chars ignores the locale and stops at the first character it cannot use, so the test on end
// is what refuses "12,50" or "12 USD". When nothing can be parsed the value stays NAN, and
// comparisons with NAN fail.
double Number(std::string_view text) {
  double value = NAN;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  EXPECT_TRUE(error == std::errc() && end == text.data() + text.size()) << "not a number: " << text;
  return value;
}

// Dollars and euros (the euro's name is no currency code), an account named
// in Windows-1252, a transfer between the two currencies, a text with "&",
// "<" and quotes, a note of two lines, a description over 32 characters and
// a repeating transaction. The export's time is fixed.
class Books : public BackupFolderTest {
 protected:
  void SetUp() override {
    fixtures::SecondGenerationBackup b;
    // The euro's rate is 1.25, and the transfer below moves -80 in euros. Checking therefore shows
    // -80 * 1.25 = -100.00 in dollars, and the other account shows 80.00.
    b.currencies = {{1, "USD", 1.0, true}, {2, "Euro", 1.25}};
    // The byte C9 is a capital E with an acute accent in Windows-1252. The exports write it in
    // UTF-8, as the bytes C3 89.
    b.accounts = {{1, "Checking", 1}, {2, "\xC9pargne", 2}};
    b.categories = {{1, "Food"}};
    b.transactions = {
        {.account = 1,
         .date = Day(1999, 3, 1),
         .amount = -12.5,
         .currency = 1,
         .category = 1,
         .marks = pdb::marks::kCleared,
         .description = "Fish & <chips> \"to go\"",
         .note = "one\ntwo"},
        {.account = 1,
         .transfer = 2,
         .date = Day(1999, 3, 2),
         .amount = -80,
         .rate = 1.25,
         .currency = 2,
         .description = "Savings for the long summer holiday abroad"},
    };
    // The texts expected from the QIF and OFX runs below do not contain this "Rent": the two
    // formats take the ordinary transactions and leave the repeating ones out.
    b.repeating = {{.account = 1, .date = Day(1999, 1, 1), .amount = -50, .currency = 1, .repeat_kind = 3,
                    .repeat_every = 1, .description = "Rent"}};
    b.Write(folder_.path());
  }
};

TEST_F(Books, QifOfEveryAccount) {
  const fs::path out = folder_ / "books.qif";
  const Result r = Run({"--format", "qif", "-o", Path(out)});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  // The transfer appears once under each account, with opposite signs and in that account's
  // currency. As the currencies differ, the other side is named in the memo with its own amount
  // and not as an "L[account]" line. The line break of the note becomes "|".
  EXPECT_EQ(ReadFile(out),
            "!Account\r\nNChecking\r\nTBank\r\n^\r\n!Type:Bank\r\n"
            "D03/01/1999\r\nT-12.50\r\nPFish & <chips> \"to go\"\r\nMone|two\r\nLFood\r\nC*\r\n^\r\n"
            "D03/02/1999\r\nT-100.00\r\nPSavings for the long summer holiday abroad\r\n"
            "MTransfer: \xC3\x89pargne (80.00 Euro)\r\n^\r\n"
            "!Account\r\nN\xC3\x89pargne\r\nTBank\r\n^\r\n!Type:Bank\r\n"
            "D03/02/1999\r\nT80.00\r\nPSavings for the long summer holiday abroad\r\n"
            "MTransfer: Checking (-100.00 USD)\r\n^\r\n");
}

TEST_F(Books, OfxOfOneAccountInACurrencyWithoutCode) {
  const Result r = Run({"--format", "ofx", "--account", QString::fromUtf8("\u00E9pargne"), "--currency-default",
                        "CHF", "--precision", "1", "--delimiter", "/", "--locale", "de_DE"});
  EXPECT_EQ(r.code, 0) << r.err;
  // The account is typed with a small accented letter, so it is found by ignoring case. CHF stands
  // in for the euro, whose name is no currency code. Precision 1 gives 80.0, with a point in spite
  // of the German locale. NAME ends after 32 characters, at "holi", and the memo repeats the
  // description in full.
  EXPECT_EQ(r.out,
            "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:UTF-8\r\nCHARSET:NONE\r\n"
            "COMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n"
            "\r\n"
            "<OFX>\r\n"
            "  <SIGNONMSGSRSV1>\r\n"
            "    <SONRS>\r\n"
            "      <STATUS>\r\n"
            "        <CODE>0</CODE>\r\n"
            "        <SEVERITY>INFO</SEVERITY>\r\n"
            "      </STATUS>\r\n"
            "      <DTSERVER>20240102030405</DTSERVER>\r\n"
            "      <LANGUAGE>ENG</LANGUAGE>\r\n"
            "      <FI>\r\n"
            "        <ORG>RUV</ORG>\r\n"
            "        <FID>RUV</FID>\r\n"
            "      </FI>\r\n"
            "    </SONRS>\r\n"
            "  </SIGNONMSGSRSV1>\r\n"
            "  <BANKMSGSRSV1>\r\n"
            "    <STMTTRNRS>\r\n"
            "      <TRNUID>1</TRNUID>\r\n"
            "      <STATUS>\r\n"
            "        <CODE>0</CODE>\r\n"
            "        <SEVERITY>INFO</SEVERITY>\r\n"
            "      </STATUS>\r\n"
            "      <STMTRS>\r\n"
            "        <CURDEF>CHF</CURDEF>\r\n"
            "        <BANKACCTFROM>\r\n"
            "          <BANKID>RUV</BANKID>\r\n"
            "          <ACCTID>2</ACCTID>\r\n"
            "          <ACCTTYPE>CHECKING</ACCTTYPE>\r\n"
            "        </BANKACCTFROM>\r\n"
            "        <BANKTRANLIST>\r\n"
            "          <DTSTART>19990302120000[0:GMT]</DTSTART>\r\n"
            "          <DTEND>19990302120000[0:GMT]</DTEND>\r\n"
            "          <STMTTRN>\r\n"
            "            <TRNTYPE>XFER</TRNTYPE>\r\n"
            "            <DTPOSTED>19990302120000[0:GMT]</DTPOSTED>\r\n"
            "            <TRNAMT>80.0</TRNAMT>\r\n"
            "            <FITID>2</FITID>\r\n"
            "            <NAME>Savings for the long summer holi</NAME>\r\n"
            "            <MEMO>Transfer: Checking; Currency: Euro; Savings for the long summer holiday abroad</MEMO>\r\n"
            "          </STMTTRN>\r\n"
            "        </BANKTRANLIST>\r\n"
            "        <LEDGERBAL>\r\n"
            "          <BALAMT>80.0</BALAMT>\r\n"
            "          <DTASOF>19990302120000[0:GMT]</DTASOF>\r\n"
            "        </LEDGERBAL>\r\n"
            "      </STMTRS>\r\n"
            "    </STMTTRNRS>\r\n"
            "  </BANKMSGSRSV1>\r\n"
            "</OFX>\r\n");

  // The other account: markup escaped, quotes as they are, the note's line
  // break the delimiter; ofx2 the same body under the XML header.
  const Result checking = Run({"--format", "OFX", "--account", "checking", "--delimiter", "/"});
  EXPECT_EQ(checking.code, 0) << checking.err;
  const std::string row =
      "<NAME>Fish &amp; &lt;chips&gt; \"to go\"</NAME>\r\n"
      "            <MEMO>Category: Food; one/two</MEMO>";
  EXPECT_NE(checking.out.find(row), std::string::npos) << checking.out;
  const Result xml = Run({"--format", "ofx2", "--account", "checking", "--delimiter", "/"});
  EXPECT_EQ(xml.code, 0) << xml.err;
  // The text from "<OFX>" on leaves the SGML header behind. Comparing it byte for byte works
  // because the fixture fixes the time, which the body holds in DTSERVER.
  const std::string body = checking.out.substr(checking.out.find("<OFX>"));
  EXPECT_EQ(xml.out,
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\r\n"
            "<?OFX OFXHEADER=\"200\" VERSION=\"220\" SECURITY=\"NONE\" OLDFILEUID=\"NONE\" NEWFILEUID=\"NONE\"?>\r\n" +
                body);
}

// Every account gets its statement or block, and the user is told; and
// which currency stood in for one without a code.
TEST_F(Books, EmptySelectionsWriteTheAccountsAndSaySo) {
  // Both transactions are from March 1999, so this start date leaves none. That is no error: the
  // code stays 0 and the note goes to the error stream, apart from the export.
  const Result qif = Run({"--format", "qif", "--from", "2001-01-01"});
  EXPECT_EQ(qif.code, 0) << qif.err;
  EXPECT_EQ(qif.out,
            "!Account\r\nNChecking\r\nTBank\r\n^\r\n!Type:Bank\r\n"
            "!Account\r\nN\xC3\x89pargne\r\nTBank\r\n^\r\n!Type:Bank\r\n");
  EXPECT_EQ(qif.err, "ruvexport: no transaction matched; the accounts are written without transactions\n");
  // The first transaction is cleared but has the category Food; the second has no category but is
  // not cleared. No transaction passes the filters together, though each one passes some of them.
  const Result ofx = Run({"--format", "ofx", "--trip", "none", "--cleared", "yes", "--category", "none"});
  EXPECT_EQ(ofx.code, 0) << ofx.err;
  // The OFX run prints the same note as the QIF run, followed by one for the euro's missing code.
  // It does so although no euro transaction was selected, since the account's statement is still
  // written.
  EXPECT_EQ(ofx.err, qif.err +
                         "ruvexport: no ISO 4217 code for the currency \"Euro\": its accounts are written in USD "
                         "(--currency-default CODE chooses another; --currency-code NAME=CODE names a currency's "
                         "own)\n");
  EXPECT_EQ(ofx.out.find("<STMTTRN>"), std::string::npos);
  EXPECT_NE(ofx.out.find("<ACCTID>1</ACCTID>"), std::string::npos) << ofx.out;
  EXPECT_NE(ofx.out.find("<ACCTID>2</ACCTID>"), std::string::npos) << ofx.out;
}

TEST_F(Books, QifSaysWhichNamesItWritesWithLookAlikes) {
  fixtures::SecondGenerationBackup b;
  b.currencies = {{1, "USD", 1.0, true}};
  b.accounts = {{1, "Cash: wallet", 1}};
  b.categories = {{1, "Travel/Air"}};
  b.transactions = {{.account = 1, .amount = -1, .currency = 1, .category = 1, .description = "Flight"}};
  // Overwrites the backup that SetUp wrote into the same folder, so the run below sees one account
  // and one transaction.
  b.Write(folder_.path());
  const Result r = Run({"--format", "qif"});
  EXPECT_EQ(r.code, 0) << r.err;
  // U+2236 looks like a colon and U+2215 like a slash, but neither splits a name in QIF. The
  // account and the category keep their readable form, and the message lists both replacements.
  EXPECT_NE(r.out.find("NCash\u2236 wallet\r\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("LTravel\u2215Air\r\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.err,
            "ruvexport: QIF splits names at / : [ ] ^; written with look-alikes:\n"
            "  \"Cash: wallet\" as \"Cash\u2236 wallet\"\n"
            "  \"Travel/Air\" as \"Travel\u2215Air\"\n");
}

// Their dates and amounts do not follow the locale, so a locale Windows-1252
// cannot hold changes nothing and is not warned about.
TEST_F(Books, TheLocaleLeavesThemAsTheyAre) {
  for (const char* format : {"qif", "ofx"}) {
    const Result plain = Run({"--format", format});
    // The plain run is the reference for both streams. The error streams need not be empty, as the
    // OFX run reports the currency without a code; they must just be equal.
    const Result arabic = Run({"--format", format, "--locale", "ar_EG"});
    EXPECT_EQ(arabic.code, 0) << arabic.err;
    EXPECT_EQ(arabic.err, plain.err) << format;
    EXPECT_EQ(arabic.err.find("locale"), std::string::npos) << arabic.err;
    EXPECT_EQ(arabic.out, plain.out) << format;
  }
}

TEST_F(Books, RefusedCombinations) {
  const fs::path out = folder_ / "kept.qif";
  // The file gets known contents first, so that the check after the loop can tell whether a
  // refused run touched it.
  fixtures::WriteBytes(out, {'o', 'l', 'd'});
  // The cases cover an option that is given but empty, which still counts as given, and codes of
  // the wrong case or length: "eur" and "EURO" are both refused.
  const std::pair<QStringList, std::string> cases[] = {
      {{"--format", "qif", "--repeating"}, "--format qif does not take --repeating"},
      {{"--format", "ofx", "--columns", "Date"}, "--format ofx does not take --columns"},
      {{"--format", "ofx", "--columns", ""}, "--format ofx does not take --columns"},
      {{"--format", "qif", "--balance"}, "--format qif does not take --balance"},
      {{"--format", "ofx", "--list"}, "--format ofx does not take --list"},
      {{"--format", "ofx2", "--balance"}, "--format ofx2 does not take --balance"},
      {{"--format", "xml"}, "--format takes csv, qif, ofx or ofx2, not \"xml\""},
      {{"--currency-default", "EUR"}, "--currency-default goes with --format ofx or ofx2"},
      {{"--format", "qif", "--currency-default", "EUR"}, "--currency-default goes with --format ofx or ofx2"},
      {{"--transfers", "once"}, "--transfers goes with --format qif"},
      {{"--format", "ofx", "--transfers", "once"}, "--transfers goes with --format qif"},
      {{"--format", "qif", "--transfers", "one"}, "--transfers takes both or once, not \"one\""},
      {{"--format", "ofx", "--currency-default", "eur"}, "--currency-default takes a three-letter code"},
      {{"--format", "ofx", "--currency-default", "EURO"}, "--currency-default takes a three-letter code"},
  };
  for (const auto& [arguments, message] : cases) {
    // The output file is the same in each case, so one comparison at the end is enough: a single
    // run that wrote to it would leave something other than "old".
    const Result r = Run(QStringList(arguments) << "-o" << Path(out));
    EXPECT_EQ(r.code, 2) << arguments.join(' ').toStdString();
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
  }
  EXPECT_EQ(ReadFile(out), "old");
}

TEST(RuvexportFormats, CsvIsStillTheDefault) {
  const Result plain = RunRuvexport({"--locale", "en_US", Path(kSample)});
  const Result csv = RunRuvexport({"--locale", "en_US", "--format", "csv", Path(kSample)});
  ASSERT_EQ(csv.code, 0) << csv.err;
  EXPECT_EQ(csv.out, plain.out);
  // rfind with the start position 0 can match just at the beginning, so this tests that the output
  // starts with the header.
  EXPECT_EQ(csv.out.rfind("\"Date\",\"Description\",", 0), 0u);
}

// ---- a QIF reader ---------------------------------------------------------
// A file is lines; "!" lines open a section; in a section, lines of a code
// letter and its value make up an item, which "^" ends.

struct QifItem {
  // A multimap keeps a code that occurs twice in one item, so the tests can count the codes and
  // notice a repeated line.
  std::multimap<char, std::string> fields;
  // A missing code and an empty value both give an empty text; use fields.count to tell them
  // apart.
  std::string Field(char code) const {
    const auto it = fields.find(code);
    return it == fields.end() ? "" : it->second;
  }
};

struct QifAccount {
  std::string name, type;
  std::vector<QifItem> entries;
};

// Reads line by line and keeps the current section between lines. An item that ends in "!Account"
// opens a new account, and the items of "!Type:Bank" after it belong to the account opened last.
// The checks report a malformed file and reading goes on, so one run can show several faults.
std::vector<QifAccount> ReadQif(const std::string& text) {
  std::vector<QifAccount> accounts;
  std::string section;
  QifItem item;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "a line without CR LF at " << start;
    // Without a line end there is no next start position, so the loop has to stop here.
    if (end == std::string::npos) break;
    const std::string line = text.substr(start, end - start);
    start = end + 2;
    EXPECT_FALSE(line.empty());
    // The line was cut at CR LF, so a CR or LF still in it stands alone, which the format as
    // written here does not have.
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
    if (line.empty()) continue;
    if (line[0] == '!') {
      // Fields collected before a section line would otherwise be mixed into the first item of the
      // next section.
      EXPECT_TRUE(item.fields.empty()) << "an item left open before " << line;
      section = line;
      continue;
    }
    if (line != "^") {
      item.fields.emplace(line[0], line.substr(1));
      continue;
    }
    if (section == "!Account") {
      accounts.push_back({item.Field('N'), item.Field('T'), {}});
    } else if (section == "!Type:Bank") {
      EXPECT_FALSE(accounts.empty()) << "transactions before any account";
      // The expectation above does not leave the function, and back() on an empty vector is
      // undefined, hence the second test.
      if (!accounts.empty()) accounts.back().entries.push_back(item);
    } else {
      ADD_FAILURE() << "unknown section " << section;
    }
    // Clears the fields after each "^", also after one in an unknown section, so that the next
    // item starts empty.
    item = {};
  }
  EXPECT_TRUE(item.fields.empty()) << "the last item has no ^";
  return accounts;
}

// ---- an OFX reader --------------------------------------------------------

struct Element {
  std::string name, text;
  std::vector<Element> children;

  // The pointers lead into this element's own children, so they are valid as long as the element
  // lives and is not changed.
  std::vector<const Element*> All(std::string_view child) const {
    std::vector<const Element*> found;
    for (const Element& e : children) {
      if (e.name == child) found.push_back(&e);
    }
    return found;
  }
  // The one child named `child`; a failure when there is none.
  const Element& Only(std::string_view child) const {
    const auto found = All(child);
    EXPECT_EQ(found.size(), 1u) << name << " needs one " << child;
    // A missing child gives this empty element, so a chain such as Only("FI").Text("ORG") runs to
    // its end with failures and does not crash. It is static because a reference to it is
    // returned. With several children the first one is returned, along with a failure.
    static const Element none;
    return found.empty() ? none : *found.front();
  }
  const std::string& Text(std::string_view child) const { return Only(child).text; }
};

// Parses the document with Qt's XML reader: OFX 2.2 as it stands, OFX
// 1.0.2 after its SGML header (its body closes every element, so it is XML
// too). Fails the test when it is not well-formed or its header is missing.
Element ReadOfx(const std::string& text) {
  const std::string sgml_header =
      "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:UTF-8\r\nCHARSET:NONE\r\n"
      "COMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n";
  const bool sgml = text.starts_with("OFXHEADER:");
  if (sgml) {
    EXPECT_TRUE(text.starts_with(sgml_header));
  }
  QXmlStreamReader xml(QByteArray::fromStdString(sgml ? text.substr(sgml_header.size()) : text));
  // A stack of the elements still open. The nameless one at the bottom stands for the document: it
  // receives the outermost element when that closes, so back() is valid throughout a balanced
  // document.
  std::vector<Element> open{Element{}};
  // The SGML header was compared above. The XML form has to prove its header by the OFX processing
  // instruction met in the loop.
  bool header = sgml;
  while (!xml.atEnd()) {
    switch (xml.readNext()) {
      case QXmlStreamReader::ProcessingInstruction:
        if (xml.processingInstructionTarget() == QLatin1String("OFX")) {
          header = true;
          const QString data = xml.processingInstructionData().toString();
          EXPECT_TRUE(data.contains("OFXHEADER=\"200\"") && data.contains("VERSION=\"220\"")) << data.toStdString();
        }
        break;
      case QXmlStreamReader::StartElement:
        open.push_back({xml.name().toString().toStdString(), {}, {}});
        break;
      case QXmlStreamReader::Characters:
        // Indentation between tags is skipped. The text is appended, not assigned, because the
        // reader may deliver it in several pieces.
        if (!xml.isWhitespace()) open.back().text += xml.text().toString().toStdString();
        break;
      case QXmlStreamReader::EndElement: {
        // An element moves to its parent when it closes, and by then its own children are
        // complete. It is taken off the stack first, so that back() is the parent.
        Element done = std::move(open.back());
        open.pop_back();
        open.back().children.push_back(std::move(done));
        break;
      }
      default:
        break;
    }
  }
  // An error also ends the loop, as atEnd becomes true, so it has to be asked for here.
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " at line " << xml.lineNumber();
  EXPECT_TRUE(header);
  EXPECT_EQ(open.size(), 1u);
  // The function returns by value, so the element is copied out before the stack it lies in is
  // destroyed.
  return open.front().Only("OFX");
}

// An amount as written, in units of its last decimal: sums of these are
// exact.
long long Cents(const std::string& amount) {
  // "-12.50" becomes "-1250" and then -1250. Such numbers can be added and compared as long as the
  // amounts have the same number of decimals.
  std::string digits = amount;
  std::erase(digits, '.');
  return std::stoll(digits);
}

// A day and a time of it in UTC: YYYYMMDDHHMMSS[0:GMT].
bool IsOfxDate(const std::string& text) {
  // The first character that is not a digit must be at position 14, which proves that 14 digits
  // come before it; the suffix fills the remaining 7 of 21. These tests come first because stoi
  // throws on text that is no number.
  if (text.size() != 21 || text.find_first_not_of("0123456789") != 14 || text.substr(14) != "[0:GMT]") return false;
  return pdb::IsCalendarDate(std::stoi(text.substr(0, 4)), std::stoi(text.substr(4, 2)), std::stoi(text.substr(6, 2))) &&
         std::stoi(text.substr(8, 2)) < 24 && std::stoi(text.substr(10, 2)) < 60 && std::stoi(text.substr(12, 2)) < 60;
}

// The sample's accounts, named as the command line takes them.
std::vector<QString> SampleAccounts() {
  MoneyData data;
  const outcome::Result<std::int32_t> loaded = data.Load(kSample.string(), 2);
  EXPECT_TRUE(loaded) << loaded.failure().message;
  std::vector<QString> names;
  // The names keep the order of the account list, so the tests can match them by position with the
  // accounts of an export.
  for (const MV_ACC& a : data.accounts) names.push_back(viewer_view::QStringFromCp1252(a.name));
  return names;
}

double Balance(const QString& account) {
  const Result r = RunRuvexport({"--balance", "--account", account, "--precision", "2", "--locale", "en_US",
                                 Path(kSample)});
  EXPECT_EQ(r.code, 0) << r.err;
  // The amount is the part before the first space; whatever follows it on the line is dropped.
  return Number(r.out.substr(0, r.out.find(' ')));
}

// Each row's amount is its list cell, rounded: the sum stays within half a
// cent a row of the balance the window shows.
void ExpectSumNearBalance(const std::vector<double>& amounts, double balance, const QString& account) {
  double sum = 0;
  for (const double a : amounts) sum += a;
  // Rounding to two decimals moves an amount by at most 0.005, so 200 rows may be off by 1.00
  // together. The extra 1e-6 covers the error of adding doubles.
  EXPECT_LE(std::fabs(sum - balance), 0.005 * static_cast<double>(amounts.size()) + 1e-6)
      << account.toStdString() << ": " << sum << " against " << balance;
}

TEST(RuvexportFormats, SampleQifReadsBackWithTheBalancesAndBothSidesOfEachTransfer) {
  const Result all = RunRuvexport({"--format", "qif", Path(kSample)});
  ASSERT_EQ(all.code, 0) << all.err;
  const std::vector<QifAccount> accounts = ReadQif(all.out);
  const std::vector<QString> names = SampleAccounts();
  // This has to be an ASSERT: the loop below uses one index for both lists.
  ASSERT_EQ(accounts.size(), names.size());  // every account of the sample has rows

  std::multiset<std::tuple<std::string, std::string, std::string, std::string>> transfers;  // from, to, date, amount
  for (std::size_t i = 0; i < accounts.size(); ++i) {
    const QifAccount& account = accounts[i];
    EXPECT_EQ(account.name, names[i].toStdString());
    EXPECT_EQ(account.type, "Bank");
    EXPECT_FALSE(account.entries.empty());
    std::vector<double> amounts;
    for (const QifItem& entry : account.entries) {
      const std::string date = entry.Field('D');
      ASSERT_EQ(date.size(), 10u) << date;
      EXPECT_TRUE(
          pdb::IsCalendarDate(std::stoi(date.substr(6)), std::stoi(date.substr(0, 2)), std::stoi(date.substr(3, 2))))
          << date;
      const std::string amount = entry.Field('T');
      // In "-12.50" the point is at 3 of 6 characters, and 6 - 3 = 3 counts the point and two
      // decimals.
      EXPECT_EQ(amount.size() - amount.find('.'), 3u) << amount;  // two decimals
      amounts.push_back(Number(amount));
      EXPECT_EQ(entry.fields.count('P'), 1u);
      // A category, memo or mark may be absent but not repeated, whereas the payee line above must
      // be there exactly once.
      for (const char code : {'D', 'T', 'M', 'L', 'C'}) EXPECT_LE(entry.fields.count(code), 1u);
      if (entry.fields.count('C')) {
        EXPECT_EQ(entry.Field('C'), "*");
      }
      const std::string category = entry.Field('L');
      // QIF names the other account of a transfer in brackets in the category line: "[Savings]"
      // gives Savings. These are collected for the check after the loop, when both accounts have
      // been read.
      if (category.starts_with('[')) {
        const std::string other = category.substr(1, category.find(']') - 1);
        transfers.emplace(account.name, other, date, amount);
      }
    }
    ExpectSumNearBalance(amounts, Balance(names[i]), names[i]);
  }
  // A transfer leaves one account and enters the other on the same day.
  EXPECT_FALSE(transfers.empty());
  for (const auto& transfer : transfers) {
    const auto& [from, to, date, amount] = transfer;
    // Looks for an entry with the accounts swapped, the same date and an amount of the opposite
    // sign. A product of zero or less also accepts zero amounts, and the sizes are not compared,
    // as the two accounts may have different currencies.
    const bool seen = std::any_of(transfers.begin(), transfers.end(), [&](const auto& t) {
      return std::get<0>(t) == std::get<1>(transfer) && std::get<1>(t) == std::get<0>(transfer) &&
             std::get<2>(t) == std::get<2>(transfer) && Number(std::get<3>(t)) * Number(std::get<3>(transfer)) <= 0;
    });
    EXPECT_TRUE(seen) << from << " -> " << to << " on " << date;
  }
}

// The same checks for both forms: every account's statement, FITIDs unique
// in each and shared by the two sides of a transfer, and a ledger balance
// that is exactly the sum of the written amounts, near the window's.
TEST(RuvexportFormats, SampleOfxIsWellFormedWithEveryRequiredElement) {
  // This test has no fixture to fix the time, so it sets the variable for the child processes
  // itself and removes it at the end. Both DTSERVER and the comparison of two runs depend on it.
  qputenv("SOURCE_DATE_EPOCH", "1704164645");
  for (const char* form : {"ofx", "ofx2"}) {
    SCOPED_TRACE(form);
    const Result all = RunRuvexport({"--format", form, Path(kSample)});
    ASSERT_EQ(all.code, 0) << all.err;
    const Element ofx = ReadOfx(all.out);
    const Element& sonrs = ofx.Only("SIGNONMSGSRSV1").Only("SONRS");
    EXPECT_EQ(sonrs.Only("STATUS").Text("CODE"), "0");
    EXPECT_EQ(sonrs.Text("DTSERVER"), "20240102030405");
    EXPECT_EQ(sonrs.Text("LANGUAGE"), "ENG");
    EXPECT_FALSE(sonrs.Only("FI").Text("ORG").empty());
    EXPECT_FALSE(sonrs.Only("FI").Text("FID").empty());

    // The backup is loaded a second time, directly, so that the accounts in the export are checked
    // against the data and not against another export.
    MoneyData data;
    const outcome::Result<std::int32_t> loaded = data.Load(kSample.string(), 2);
    ASSERT_TRUE(loaded) << loaded.failure().message;
    const auto statements = ofx.Only("BANKMSGSRSV1").All("STMTTRNRS");
    // The statements come in the order of the account list, so the loop can use one index for both
    // once the counts agree.
    ASSERT_EQ(static_cast<std::int32_t>(statements.size()), data.accounts.count());
    std::set<std::string> uids;
    std::map<std::string, std::set<std::string>> transfers;  // FITID: the ACCTIDs it shows in
    for (std::size_t i = 0; i < statements.size(); ++i) {
      const Element& wrapper = *statements[i];
      // insert reports false for a value the set already holds, so this fails on a repeated
      // TRNUID. The FITIDs below are checked the same way.
      EXPECT_TRUE(uids.insert(wrapper.Text("TRNUID")).second);
      EXPECT_EQ(wrapper.Only("STATUS").Text("SEVERITY"), "INFO");
      const Element& rs = wrapper.Only("STMTRS");
      const std::string currency = rs.Text("CURDEF");
      EXPECT_TRUE(currency.size() == 3 &&
                  currency.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos)
          << currency;
      const Element& from = rs.Only("BANKACCTFROM");
      EXPECT_EQ(from.Text("BANKID"), "RUV");
      const std::string account_id = from.Text("ACCTID");
      EXPECT_EQ(account_id, std::to_string(data.accounts[static_cast<std::int32_t>(i)].id));
      EXPECT_FALSE(from.Text("ACCTTYPE").empty());

      const Element& list = rs.Only("BANKTRANLIST");
      const std::string start = list.Text("DTSTART"), end = list.Text("DTEND");
      // The dates have a fixed width and run from year to second, so comparing them as texts gives
      // their order in time.
      EXPECT_TRUE(IsOfxDate(start) && IsOfxDate(end) && start <= end) << start << " " << end;
      std::set<std::string> fitids;
      std::vector<double> amounts;
      long long cents = 0;
      for (const Element* t : list.All("STMTTRN")) {
        const std::string type = t->Text("TRNTYPE");
        EXPECT_TRUE(std::set<std::string>({"CREDIT", "DEBIT", "XFER"}).count(type)) << type;
        const std::string posted = t->Text("DTPOSTED");
        EXPECT_TRUE(IsOfxDate(posted) && start <= posted && posted <= end) << posted;
        amounts.push_back(Number(t->Text("TRNAMT")));
        // The amounts are summed twice. The whole numbers allow an exact comparison with the
        // written balance; the doubles serve the comparison with the window's balance, which needs
        // a tolerance.
        cents += Cents(t->Text("TRNAMT"));
        if (type == "DEBIT") {
          EXPECT_LT(amounts.back(), 0);
        }
        const std::string fitid = t->Text("FITID");
        EXPECT_TRUE(fitids.insert(fitid).second) << "FITID twice: " << fitid;
        // FITIDs must differ within a statement but are expected to recur across two. The map
        // collects the accounts per transfer for the check after the loop.
        if (type == "XFER") transfers[fitid].insert(account_id);
        // The name's limit counts characters, so the UTF-8 text goes through QString first: an
        // accented letter is two bytes but one character. The memo's limit is compared with its
        // length in bytes.
        for (const Element* name : t->All("NAME")) EXPECT_LE(QString::fromStdString(name->text).size(), 32);
        for (const Element* memo : t->All("MEMO")) EXPECT_LE(memo->text.size(), 390u);
      }
      EXPECT_FALSE(amounts.empty());
      const Element& ledger = rs.Only("LEDGERBAL");
      // The balance is dated at the end of the listed transactions, not at the time of the export.
      EXPECT_EQ(ledger.Text("DTASOF"), end);
      const QString name = viewer_view::QStringFromCp1252(data.accounts[static_cast<std::int32_t>(i)].name);
      // Both sides are in units of the last decimal, so they are equal or the test fails, with no
      // rounding in between.
      EXPECT_EQ(Cents(ledger.Text("BALAMT")), cents) << name.toStdString();
      ExpectSumNearBalance(amounts, Balance(name), name);
    }
    EXPECT_FALSE(transfers.empty());
    // A transfer seen in a single account would mean that its other side is missing or carries a
    // different FITID.
    for (const auto& [fitid, accounts] : transfers) EXPECT_EQ(accounts.size(), 2u) << fitid;

    // The same backup and time, the same bytes.
    EXPECT_EQ(RunRuvexport({"--format", form, Path(kSample)}).out, all.out);
  }
  // The tests of one program share its environment, so the variable is removed for those that run
  // later.
  qunsetenv("SOURCE_DATE_EPOCH");
}

}  // namespace
