#include "viewer/view/report_axes.h"

#include <gtest/gtest.h>

#include <QDate>

#include "testing/view_fixture.h"

namespace viewer_view {
namespace {

using view_testing::Day;

TEST(ReportAxes, RoundStepsThatFitTheData) {
  struct Case {
    double low, high;
    int max_steps;
    std::int32_t precision;
    MoneyScale expected;
  } cases[] = {
      {-62100, 175500, 6, 1, {-100000, 200000, 50000, 0}},  // not -200,000...300,000
      {0, 2868.4, 6, 1, {0, 3000, 500, 0}},
      {-21100.8, 0, 6, 1, {-25000, 0, 5000, 0}},
      {0.02, 0.37, 6, 2, {0, 0.4, 0.1, 1}},
      {0, 3, 8, 0, {0, 3, 1, 0}},           // no step finer than the list's last decimal
      {0, 0, 6, 2, {0, 0.01, 0.01, 2}},     // nothing to show: one step of a cent
      {1234, 1234, 6, 0, {1200, 1300, 100, 0}},  // a flat line keeps some room
      {0, 5e-324, 6, 2, {0, 0.01, 0.01, 2}},  // a span far below a cent (it once never ended)
  };
  for (const Case& c : cases) {
    const MoneyScale scale = RoundScale(c.low, c.high, c.max_steps, c.precision);
    const std::string what = std::to_string(c.low) + "..." + std::to_string(c.high);
    EXPECT_NEAR(scale.low, c.expected.low, 1e-9) << what;
    EXPECT_NEAR(scale.high, c.expected.high, 1e-9) << what;
    EXPECT_NEAR(scale.step, c.expected.step, 1e-12) << what;
    EXPECT_EQ(scale.decimals, c.expected.decimals) << what;
    EXPECT_LE(scale.low, c.low);
    EXPECT_GE(scale.high, c.high);
  }
  EXPECT_EQ(ScaleTicks({-100000, 200000, 50000, 0}),
            (std::vector<double>{-100000, -50000, 0, 50000, 100000, 150000, 200000}));
  const std::vector<double> tenths = ScaleTicks({-0.3, 0.3, 0.1, 1});
  ASSERT_EQ(tenths.size(), 7u);
  EXPECT_EQ(tenths[3], 0.0);  // not a hair beside it
}

// Thousands separators and the currency as the locale writes them; the
// digits 0 to 9.
TEST(ReportAxes, MoneyInTheLocalesForm) {
  const QLocale us(QLocale::English, QLocale::UnitedStates), de(QLocale::German, QLocale::Germany);
  const QString nbsp(QChar::Nbsp);
  struct Case {
    double value;
    int decimals;
    QString currency;
    QLocale locale;
    QString expected;
  } cases[] = {
      {70000, 0, "USD", us, "$" + nbsp + "70,000"},
      {70000, 0, "EUR", de, "70.000" + nbsp + "\u20AC"},
      {-62100, 0, "USD", us, "$" + nbsp + "-62,100"},
      {-62100.5, 1, "EUR", de, "-62.100,5" + nbsp + "\u20AC"},
      {70000, 0, "USD", QLocale::c(), "$" + nbsp + "70,000"},  // the C locale groups digits too
      {2500, 2, "", us, "2,500.00"},                               // unconverted: no currency
      {-0.001, 2, "USD", us, "$" + nbsp + "0.00"},
      {1234.5, 1, "EUR", QLocale(QLocale::Arabic, QLocale::Egypt), ""},
  };
  for (const Case& c : cases) {
    const QString text = MoneyText(c.value, c.decimals, CurrencySign(c.currency, c.locale), c.locale);
    if (c.expected.isEmpty()) {
      EXPECT_TRUE(text.contains(QStringLiteral("234"))) << text.toStdString();
    } else {
      EXPECT_EQ(text, c.expected) << c.locale.name().toStdString();
    }
  }
}

TEST(ReportAxes, CurrencySignsThatSayWhichCurrency) {
  const QLocale us(QLocale::English, QLocale::UnitedStates), de(QLocale::German, QLocale::Germany);
  struct Case {
    const char* currency;
    QLocale locale;
    const char* expected;
  } cases[] = {
      {"USD", us, "$"},        {"EUR", de, "\u20AC"}, {"EUR", us, "\u20AC"}, {"GBP", de, "\u00A3"},
      {"USD", de, "$"},        {"AUD", us, "AUD"},    // another dollar would read as the user's own
      {"Dollars", us, "Dollars"}, {"usd", us, "usd"}, {"XYZ", us, "XYZ"}, {"", us, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CurrencySign(QString::fromUtf8(c.currency), c.locale), QString::fromUtf8(c.expected))
        << c.currency << " " << c.locale.name().toStdString();
  }
}

// Ticks on the first of a month or of January, as many as fit.
TEST(ReportAxes, DateTicksOnMonthOrYearStarts) {
  const QLocale us(QLocale::English, QLocale::UnitedStates);
  const auto width = [](const QString& label) { return 10.0 * static_cast<double>(label.size() + 2); };
  const auto dates = [](const std::vector<DateTick>& ticks) {
    std::vector<QDate> d;
    for (const DateTick& t : ticks) d.push_back(QDate(1904, 1, 1).addDays(t.day));
    return d;
  };
  // 22 years in 600 pixels: "2000" takes 60, and 11 of them would not fit.
  const std::vector<DateTick> years = DateTicks(Day(1995, 1, 1), Day(2017, 6, 30), 600, width, us);
  std::vector<QString> labels;
  for (const DateTick& t : years) labels.push_back(t.label);
  EXPECT_EQ(labels, (std::vector<QString>{"1995", "2000", "2005", "2010", "2015"}));
  for (const QDate& d : dates(years)) EXPECT_EQ(d.dayOfYear(), 1) << d.toString().toStdString();

  // 18 months in 1000 pixels: "Jan 2001" takes 100, so every other month.
  const std::vector<DateTick> months = DateTicks(Day(2000, 12, 15), Day(2002, 6, 2), 1000, width, us);
  ASSERT_FALSE(months.empty());
  for (const QDate& d : dates(months)) EXPECT_EQ(d.day(), 1) << d.toString().toStdString();
  EXPECT_EQ(months.front().label, "Jan 2001");
  EXPECT_EQ(months.size(), 9u);

  // Nine days: the days themselves, in the locale's short form.
  const std::vector<DateTick> days = DateTicks(Day(2001, 3, 1), Day(2001, 3, 9), 1000, width, us);
  ASSERT_EQ(days.size(), 9u);
  EXPECT_EQ(days.front().label, "3/1/01");
}

TEST(ReportAxes, YearsAtTheirFirstPeriodWhenThePeriodsDoNotFit) {
  std::vector<ChartValue> months;
  for (int m = 6; m < 6 + 12 * 22; ++m) {
    months.push_back({QDate(1995, 1, 1).addMonths(m).toString("yyyy-MM"), 0});
  }
  std::vector<PeriodLabel> labels = YearStarts(months, 30);
  ASSERT_EQ(labels.size(), 23u);
  EXPECT_EQ(labels[0].index, 0u);  // July 1995: its year's first period here
  EXPECT_EQ(labels[0].text, "1995");
  EXPECT_EQ(labels[1].index, 6u);
  EXPECT_EQ(labels[1].text, "1996");
  labels = YearStarts(months, 10);
  ASSERT_EQ(labels.size(), 5u);  // every fifth year
  EXPECT_EQ(labels[0].text, "1995");
  EXPECT_EQ(labels[1].text, "2000");
  EXPECT_EQ(labels[1].index, 54u);
}

}  // namespace
}  // namespace viewer_view
