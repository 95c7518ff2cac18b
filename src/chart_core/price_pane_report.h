#pragma once
// Tells the user once about an overlay or drawing that a price pane could not draw and
// passed over. The paint goes on without the item; one message naming the new faults
// opens from the event loop afterwards, never inside the paint. A fault seen again at a
// later paint is only counted.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>

namespace Quorvant {

class PricePaneReport {
 public:
  // The report of the program's chart.
  static PricePaneReport& ForChart();

  // fault names the item and what is wrong with it ("overlay 2: not an object").
  void Skipped(const QString& fault);
  // How often the fault was passed over since the start (or the last Clear).
  int64_t Count(const QString& fault) const;
  int64_t Faults() const { return static_cast<int64_t>(mSeen.size()); }
  void Clear() {
    mSeen.clear();
    mPending.clear();
  }

  static QString MessageText(const QString& fault);

 private:
  std::map<QString, int64_t> mSeen;
  QStringList mPending;  // lines of the message not yet shown
};

}  // namespace Quorvant
