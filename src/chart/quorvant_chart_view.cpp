// What the chart shows: the security and its period series, the zoom and the scroll bar,
// and the visible bars they give.
#include <QComboBox>
#include <QScrollBar>
#include <algorithm>

#include "app/app.h"
#include "chart/quorvant_chart.h"
#include "platform/clock.h"
#include "store/database.h"

namespace {

constexpr int64_t kMinZoom = 10;
constexpr int64_t kSecondsPerDay = 86400;

}  // namespace

void QuorvantChart::SetSecurity(Quorvant::SecurityPtr security) {
  const QDateTime now = Platform::Clock::Now();
  LegendStr.clear();
  mSecurity = std::move(security);
  DataUpToDate = false;
  if (mSecurity) {
    if (!mSecurity->Date.empty()) DataUpToDate = IsUpToDate(mSecurity->Date.back(), now);
  } else {
    mScrollDays->setEnabled(false);
  }
  AddingTrendline = false;
  // Before the lists are loaded anew: nothing may name a drawing of the earlier security.
  ClearSelection();
  LoadDrawings();
  SetSecurityPeriod();
}

bool QuorvantChart::IsUpToDate(int64_t lastDate, const QDateTime& now) {
  // The last bar's day at the present time of day, built in one step: setting year, month
  // and day one after another on today's date can roll over (31 January, then February).
  const QDate day(static_cast<int>(lastDate / 10000), static_cast<int>(lastDate / 100 % 100),
                  static_cast<int>(lastDate % 100));
  if (!day.isValid()) return false;
  const QDateTime last(day, now.time());
  // Weekday 1 = Sunday .. 7 = Saturday; a weekend or Monday allows back to Friday.
  const int weekday = now.date().dayOfWeek() % 7 + 1;
  const int64_t allowance = weekday == 1 ? 2 * kSecondsPerDay : weekday == 2 ? 3 * kSecondsPerDay : kSecondsPerDay;
  const int64_t diff = last.secsTo(now);
  return allowance >= diff;
}

void QuorvantChart::LoadDrawings() {
  const auto& db = Quorvant::App::Get().DB();
  if (!db) {
    // No store opened (before the start-up): nothing can be read.
    for (auto* list : {&TrendLinesDaily, &TrendLinesWeekly, &TrendLinesMonthly}) list->clear();
    for (auto* list : {&GainRulersDaily, &GainRulersWeekly, &GainRulersMonthly}) list->clear();
    for (auto* list : {&NotesDaily, &NotesWeekly, &NotesMonthly}) list->clear();
    return;
  }
  // Files that cannot be used are moved aside and named in one box for the security.
  std::vector<Quorvant::WholeFile::SetAsideResult> setAside;
  db->LoadTrendlines(mSecurity.get(), TrendLinesDaily, TrendLinesWeekly, TrendLinesMonthly, &setAside);
  db->LoadGainRulers(mSecurity.get(), GainRulersDaily, GainRulersWeekly, GainRulersMonthly, &setAside);
  db->LoadNotes(mSecurity.get(), NotesDaily, NotesWeekly, NotesMonthly, &setAside);
  Quorvant::WholeFile::ReportSetAside(setAside, Quorvant::App::Get().ProductFolder());
}

void QuorvantChart::SetSecurityPeriod() {
  // The selection names drawings of the period shown until now.
  ClearSelection();
  Weekly = false;
  Monthly = false;
  mSecurityPeriod = nullptr;
  if (!mSecurity) {
    Repaint();
    return;
  }
  const QString period = mComPeriod->currentText();
  if (period == QLatin1String("Weekly")) {
    mSecurityPeriod = mSecurity->WeekData();
    Weekly = true;
  } else if (period == QLatin1String("Monthly")) {
    mSecurityPeriod = mSecurity->MonthData();
    Monthly = true;
  } else {
    mSecurityPeriod = mSecurity;
  }
  // A derived series has no moves of its own; the header shows the daily series' moves.
  mSecurityPeriod->DayMove = mSecurity->DayMove;
  mSecurityPeriod->WeekMove = mSecurity->WeekMove;
  mSecurityPeriod->MonthMove = mSecurity->MonthMove;
  mSecurityPeriod->YearMove = mSecurity->YearMove;
  // Disabled first, so the view opens on the newest bars of the new series.
  mScrollDays->setEnabled(false);
  setScrollbar();
  if (!mSecurity->Date.empty()) CalculateData();
  Repaint();
}

void QuorvantChart::comPeriod_Change(QComboBox*) { SetSecurityPeriod(); }

void QuorvantChart::RefreshRQC() {
  if (mSecurity) mSecurity->CalculateRQC();
  if (mSecurityPeriod) mSecurityPeriod->CalculateRQC();
}

int64_t QuorvantChart::BarCount() const {
  return mSecurityPeriod ? static_cast<int64_t>(mSecurityPeriod->Date.size()) : 0;
}

void QuorvantChart::SetZoomDays(int64_t days) {
  mZoomDays = std::max(days, kMinZoom);
  setScrollbar();
  Repaint();
}

void QuorvantChart::actionZoomIn() {
  if (!mSecurityPeriod || mZoomDays == kMinZoom) return;
  // The ladder 10, 20, .., 100, 150, 200, ..: 100 and below steps by 10 going in.
  ZoomDiff = mZoomDays <= 100 ? -10 : -50;
  SetZoomDays(mZoomDays + ZoomDiff);
  ZoomDiff = 0;
}

void QuorvantChart::actionZoomOut() {
  if (!mSecurityPeriod || mZoomDays >= BarCount()) return;
  ZoomDiff = mZoomDays < 100 ? 10 : 50;
  SetZoomDays(mZoomDays + ZoomDiff);
  ZoomDiff = 0;
}

void QuorvantChart::cmdZoomIn_Action(QPushButton*) { actionZoomIn(); }
void QuorvantChart::cmdZoomOut_Action(QPushButton*) { actionZoomOut(); }
void QuorvantChart::scrollDays_ValueChanged(QScrollBar*) { Repaint(); }

void QuorvantChart::setScrollbar() {
  // A zoom step of d bars moves the first visible bar by -d, so the last one stays.
  int64_t kept = -1;
  if (mScrollDays->isEnabled()) kept = mScrollDays->value() - ZoomDiff;
  if (!mSecurity || !mSecurityPeriod) {
    mScrollDays->setEnabled(false);
    return;
  }
  const int64_t last = BarCount() - 1;
  if (last < mZoomDays) {
    mScrollDays->setEnabled(false);
    return;
  }
  const int64_t maximum = last - mZoomDays + 1;
  mScrollDays->setMaximum(static_cast<int>(maximum));
  mScrollDays->setPageStep(static_cast<int>(mZoomDays));
  mScrollDays->setValue(static_cast<int>(kept >= 0 && kept < maximum ? kept : maximum));
  mScrollDays->setEnabled(true);
}

void QuorvantChart::UpdateVisibleWindow() {
  const int64_t bars = BarCount();
  if (bars == 0) return;
  if (bars <= mZoomDays) {
    mStartIndex = 0;
  } else {
    mStartIndex = mScrollDays->value();
    if (mStartIndex > bars - 1) mStartIndex = bars - mZoomDays;
  }
  mEndIndex = std::min(mStartIndex + mZoomDays - 1, bars - 1);
}
