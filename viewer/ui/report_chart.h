// The chart of a report on Qt Charts: bars or a pie of its groups, or the
// line of its running balance over a time axis, thinned to one point per
// pixel column of the plot (and thinned again when the plot is resized).
#pragma once

#include <QLocale>
#include <QString>

#include "viewer/view/report.h"

class QChart;

namespace viewer_ui {

enum class ChartStyle { Bars, Pie };

// At most this many bars or slices, so that each keeps a readable label.
inline constexpr std::size_t kMaxBars = 24;
inline constexpr std::size_t kMaxSlices = 10;

// A new chart (the caller owns it) of `report`; `style` applies to the
// groups, the balance is always a line. Texts as the report holds them, in
// the handheld's character set; figures in `locale`, bars' labels rounded
// to `precision` decimals as the table has them.
QChart* MakeReportChart(const viewer_view::Report& report, ChartStyle style, const QLocale& locale,
                        std::int32_t precision);

}  // namespace viewer_ui
