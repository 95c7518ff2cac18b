#include "update/catalogue_writer.h"

#include <initializer_list>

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

// Runs mark, one add per row, sweep in one transaction; stops at the first failed step.
// A reply with a row that is no object, or with an id that is present but no service id,
// is refused whole before anything is written: the exchange reply stands for the complete
// list, so one bad row would otherwise sweep every real exchange away.
template <typename Mark, typename Add, typename Sweep>
WriterResult Rewrite(DataDriver& driver, const Halvorsk::Json& rows, const char* what,
                     std::initializer_list<const char*> idKeys, Mark mark, Add add, Sweep sweep) {
  if (!rows.is_array())
    return WriterResult::Failed(QStringLiteral("The %1 reply is not a list.").arg(what));
  for (const Halvorsk::Json& row : rows) {
    if (!row.is_object())
      return WriterResult::Failed(QStringLiteral("The %1 reply holds a malformed row.").arg(what));
    for (const char* key : idKeys) {
      int64_t id = 0;
      if (!ReadOptionalServiceId(row, key, id))
        return WriterResult::Failed(MalformedIdText(QString::fromLatin1(what), key, row[key]));
    }
  }
  CatalogueTransaction transaction(driver);
  bool ok = transaction.IsActive() && mark();
  for (size_t i = 0; ok && i < rows.size(); ++i) ok = add(rows[i]);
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
      [&](const Halvorsk::Json& row) {
        return driver.AddExchange(IdMember(row, "exchangeid"), KeptMember(row, "exchangename", cut),
                                  TextMember(row, "exchangesymbol"));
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
      [&](const Halvorsk::Json& row) {
        return driver.AddSecurity(IdMember(row, "securityid"), IdMember(row, "exchangeid"),
                                  KeptMember(row, "securityname", cut), KeptMember(row, "securitysymbol", cut),
                                  TextMember(row, "fullsymbol"));
      },
      [&] { return driver.VacuumSecurities(); });
  if (result.ok) result.cut = cut;
  return result;
}

}  // namespace Quorvant::CatalogueWriter
