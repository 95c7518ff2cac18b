#include "update/catalogue_writer.h"

#include <initializer_list>
#include <unordered_map>
#include <vector>

#include "platform/settings.h"
#include "store/catalogue_transaction.h"
#include "store/data_driver.h"
#include "update/service_id.h"

namespace Quorvant::CatalogueWriter {
namespace {

// An id member of a row already checked by Rewrite.
int64_t IdMember(const Halvorsk::Json& row, const char* key) {
  int64_t id = 0;
  ReadOptionalServiceId(row, key, id);
  return id;
}

QString TextMember(const Halvorsk::Json& row, const char* key) {
  QString value;
  if (row.contains(key)) Platform::ToText(row[key], value);
  return value;
}

// A member held to kStoredTextLength characters, never splitting a surrogate pair; a cut
// is counted.
QString KeptMember(const Halvorsk::Json& row, const char* key, int64_t& cut) {
  QString value = TextMember(row, key).trimmed();
  if (value.size() <= kStoredTextLength) return value;
  ++cut;
  qsizetype keep = kStoredTextLength;
  if (value.at(keep - 1).isHighSurrogate()) --keep;
  value.truncate(keep);
  return value;
}

// Runs mark, the adds, sweep in one transaction; stops at the first failed step.
// A reply with a row that is no object, or with an id that is present but no service id,
// is refused whole before anything is written: the exchange reply stands for the complete
// list, so one bad row would otherwise sweep every real exchange away.
//
// An id the list names again is written once, from its last row: the adds in reply order
// would insert or refresh the row at its first row and refresh it again at each later one,
// so the last row alone leaves the same row. Every row is still read, so that each cut
// text is counted. add(row, write, written) reads the row and adds it through write when
// written, else only reads it.
template <typename Mark, typename Add, typename Sweep>
WriterResult Rewrite(DataDriver& driver, const Halvorsk::Json& rows, const char* what,
                     std::initializer_list<const char*> idKeys, Mark mark, Add add, Sweep sweep) {
  if (!rows.is_array())
    return WriterResult::Failed(QStringLiteral("The %1 reply is not a list.").arg(what));
  std::unordered_map<int64_t, size_t> lastRow;  // of each id
  for (size_t i = 0; i < rows.size(); ++i) {
    const Halvorsk::Json& row = rows[i];
    if (!row.is_object())
      return WriterResult::Failed(QStringLiteral("Malformed %1 row.").arg(what));
    bool own = true;  // the first key is the row's own id
    for (const char* key : idKeys) {
      int64_t id = 0;
      if (!ReadOptionalServiceId(row, key, id))
        return WriterResult::Failed(MalformedIdText(QString::fromLatin1(what), key, row[key]));
      if (own) lastRow[id] = i;
      own = false;
    }
  }
  std::vector<bool> written(rows.size());
  for (const auto& [id, i] : lastRow) written[i] = true;
  lastRow = {};
  CatalogueTransaction transaction(driver);
  bool ok = transaction.IsActive() && mark();
  {
    DataDriver::ListWrite write(driver);
    for (size_t i = 0; ok && i < rows.size(); ++i) ok = add(rows[i], write, written[i]);
    ok = ok && write.Finish();
  }
  ok = ok && sweep();
  // Commit rolls a failed step back and shows "Database error: " with the message.
  if (transaction.Commit() && ok) return WriterResult();
  return WriterResult::Failed(QStringLiteral("Database error: ") + driver.LastError());
}

}  // namespace

WriterResult WriteExchanges(DataDriver& driver, const Halvorsk::Json& rows) {
  int64_t cut = 0;
  WriterResult result = Rewrite(
      driver, rows, "exchange", {"exchangeid"}, [&] { return driver.MarkExchangesRemoved(); },
      [&](const Halvorsk::Json& row, DataDriver::ListWrite& write, bool written) {
        const QString name = KeptMember(row, "exchangename", cut);
        return !written || write.AddExchange(IdMember(row, "exchangeid"), name, TextMember(row, "exchangesymbol"));
      },
      [&] { return driver.VacuumExchanges(); });
  if (result.ok) result.cut = cut;
  return result;
}

WriterResult WriteSecurities(DataDriver& driver, int64_t exchangeId, const Halvorsk::Json& rows) {
  int64_t cut = 0;
  WriterResult result = Rewrite(
      driver, rows, "security", {"securityid", "exchangeid"},
      [&] { return driver.MarkSecuritiesRemoved(exchangeId); },
      [&](const Halvorsk::Json& row, DataDriver::ListWrite& write, bool written) {
        const QString name = KeptMember(row, "securityname", cut);
        const QString symbol = KeptMember(row, "securitysymbol", cut);
        return !written || write.AddSecurity(IdMember(row, "securityid"), IdMember(row, "exchangeid"), name, symbol,
                                             TextMember(row, "fullsymbol"));
      },
      [&] { return driver.VacuumSecurities(); });
  if (result.ok) result.cut = cut;
  return result;
}

}  // namespace Quorvant::CatalogueWriter
