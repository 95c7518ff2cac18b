#pragma once
// Tells the user once about an overlay or drawing that a price pane could not draw and
// passed over. The paint goes on without the item; one message naming the new faults
// opens from the event loop afterwards, never inside the paint. A fault seen again at a
// later paint is only counted. Many faults of one kind are told by their count and the
// first few, so the message stays short whatever the files hold, and the faults kept to
// know them again are at most kKeptFaults, so the report stays small whatever they hold.

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace Quorvant {

class PricePaneReport {
 public:
  // The report of the program's chart.
  static PricePaneReport& ForChart();

  // Distinct faults known again at a later paint. A fault met once that many are kept is
  // counted in the message on its way, if one is, and otherwise passed over untold: it
  // cannot be told from one already told.
  static constexpr qsizetype kKeptFaults = 10000;
  // The title of the message.
  static QString Title();

  // kind names the items ("overlay", "gain ruler"); fault names the item and what is
  // wrong with it ("overlay 2: not an object").
  void Skipped(const QString& kind, const QString& fault);
  // How often the fault was passed over since the start (or the last Clear); 0 for one
  // met once kKeptFaults were kept.
  int64_t Count(const QString& fault) const;
  // The distinct faults kept, at most kKeptFaults.
  int64_t Faults() const { return static_cast<int64_t>(mSeen.size()); }
  void Clear() {
    mSeen.clear();
    mPending.clear();
  }

  static QString MessageText(const QString& fault);

 private:
  // The new faults of one kind not yet told: their number and the first few.
  struct Pending {
    QString kind;
    QStringList first;
    qsizetype count = 0;
  };
  QString PendingText() const;
  // The pending faults of kind, added at the end when there are none yet.
  Pending& PendingOf(const QString& kind);

  QHash<QString, int64_t> mSeen;
  std::vector<Pending> mPending;  // in the order the kinds were first met
};

}  // namespace Quorvant
