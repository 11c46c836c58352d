// The chart of a report on Qt Charts: bars (net, or money in and out beside
// each other) or a pie of its groups, or its running balance drawn as steps
// over a time axis ticked on month or year starts, thinned to one step per
// pixel column of the plot (and thinned again when the plot is resized).
// Figures on round steps in the locale's form with the currency; every
// period on the time line, the bars as narrow as the plot asks.
#pragma once

#include <QFont>
#include <QLocale>
#include <QString>

#include "viewer/view/report.h"

class QChart;

namespace viewer_ui {

// The order of the Reports window's chart picker.
enum class ChartStyle { Bars, Pie, InAndOut };

// At most this many named bars or slices, so that each keeps a readable label.
inline constexpr std::size_t kMaxBars = 24;
inline constexpr std::size_t kMaxSlices = 10;

// A new chart (the caller owns it) of `report`; `style` applies to the
// groups, the balance is always a line. Names as the report's table shows
// them; figures in `locale`, with `precision` decimals on the bars as the
// table has them; every text in `font` (the title in bold and larger).
QChart* MakeReportChart(const viewer_view::Report& report, ChartStyle style, const QLocale& locale,
                        std::int32_t precision, const QFont& font);

}  // namespace viewer_ui
