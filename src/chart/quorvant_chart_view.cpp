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
  mLegendStr.clear();
  mSecurity = std::move(security);
  mDataUpToDate = false;
  if (mSecurity) {
    if (!mSecurity->Date.empty()) mDataUpToDate = IsUpToDate(mSecurity->Date.back(), now);
  } else {
    mScrollDays->setEnabled(false);
  }
  mAddingTrendline = false;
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
    for (auto* list : {&mTrendLinesDaily, &mTrendLinesWeekly, &mTrendLinesMonthly}) list->clear();
    for (auto* list : {&mGainRulersDaily, &mGainRulersWeekly, &mGainRulersMonthly}) list->clear();
    for (auto* list : {&mNotesDaily, &mNotesWeekly, &mNotesMonthly}) list->clear();
    return;
  }
  // Files that cannot be used are moved aside and named in one box for the security.
  std::vector<Quorvant::WholeFile::SetAsideResult> setAside;
  db->LoadTrendlines(mSecurity.get(), mTrendLinesDaily, mTrendLinesWeekly, mTrendLinesMonthly, &setAside);
  db->LoadGainRulers(mSecurity.get(), mGainRulersDaily, mGainRulersWeekly, mGainRulersMonthly, &setAside);
  db->LoadNotes(mSecurity.get(), mNotesDaily, mNotesWeekly, mNotesMonthly, &setAside);
  Quorvant::WholeFile::ReportSetAside(setAside, Quorvant::App::Get().ProductFolder());
}

void QuorvantChart::SetSecurityPeriod() {
  // The selection names drawings of the period shown until now.
  ClearSelection();
  mView.weekly = false;
  mView.monthly = false;
  mView.period = nullptr;
  if (!mSecurity) {
    Repaint();
    return;
  }
  const QString period = mComPeriod->currentText();
  if (period == QLatin1String("Weekly")) {
    mView.period = mSecurity->WeekData();
    mView.weekly = true;
  } else if (period == QLatin1String("Monthly")) {
    mView.period = mSecurity->MonthData();
    mView.monthly = true;
  } else {
    mView.period = mSecurity;
  }
  // A derived series has no moves of its own; the header shows the daily series' moves.
  mView.period->DayMove = mSecurity->DayMove;
  mView.period->WeekMove = mSecurity->WeekMove;
  mView.period->MonthMove = mSecurity->MonthMove;
  mView.period->YearMove = mSecurity->YearMove;
  // Disabled first, so the view opens on the newest bars of the new series.
  mScrollDays->setEnabled(false);
  setScrollbar();
  if (!mSecurity->Date.empty()) CalculateData();
  Repaint();
}

void QuorvantChart::comPeriod_Change(QComboBox*) { SetSecurityPeriod(); }

void QuorvantChart::RefreshRQC() {
  if (mSecurity) mSecurity->CalculateRQC();
  if (mView.period) mView.period->CalculateRQC();
}

int64_t QuorvantChart::BarCount() const {
  return mView.period ? static_cast<int64_t>(mView.period->Date.size()) : 0;
}

void QuorvantChart::SetZoomDays(int64_t days) {
  mZoomDays = std::max(days, kMinZoom);
  setScrollbar();
  Repaint();
}

void QuorvantChart::actionZoomIn() {
  if (!mView.period || mZoomDays == kMinZoom) return;
  // The ladder 10, 20, .., 100, 150, 200, ..: 100 and below steps by 10 going in.
  mZoomDiff = mZoomDays <= 100 ? -10 : -50;
  SetZoomDays(mZoomDays + mZoomDiff);
  mZoomDiff = 0;
}

void QuorvantChart::actionZoomOut() {
  if (!mView.period || mZoomDays >= BarCount()) return;
  mZoomDiff = mZoomDays < 100 ? 10 : 50;
  SetZoomDays(mZoomDays + mZoomDiff);
  mZoomDiff = 0;
}

void QuorvantChart::cmdZoomIn_Action(QPushButton*) { actionZoomIn(); }
void QuorvantChart::cmdZoomOut_Action(QPushButton*) { actionZoomOut(); }
void QuorvantChart::scrollDays_ValueChanged(QScrollBar*) { Repaint(); }

void QuorvantChart::setScrollbar() {
  // A zoom step of d bars moves the first visible bar by -d, so the last one stays.
  int64_t kept = -1;
  if (mScrollDays->isEnabled()) kept = mScrollDays->value() - mZoomDiff;
  if (!mSecurity || !mView.period) {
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
    mView.startIndex = 0;
  } else {
    mView.startIndex = mScrollDays->value();
    if (mView.startIndex > bars - 1) mView.startIndex = bars - mZoomDays;
  }
  mView.endIndex = std::min(mView.startIndex + mZoomDays - 1, bars - 1);
}
