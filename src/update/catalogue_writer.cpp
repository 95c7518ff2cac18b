#include "update/catalogue_writer.h"

#include "platform/settings.h"
#include "store/catalogue_transaction.h"
#include "store/data_driver.h"

namespace Quorvant::CatalogueWriter {
namespace {

int64_t IntMember(const Halvorsk::Json& row, const char* key) {
  int64_t value = 0;
  if (row.contains(key)) Platform::ToInt64(row[key], value);
  return value;
}

QString TextMember(const Halvorsk::Json& row, const char* key) {
  QString value;
  if (row.contains(key)) Platform::ToText(row[key], value);
  return value;
}

// Runs mark, one add per row, sweep in one transaction; stops at the first failed step.
template <typename Mark, typename Add, typename Sweep>
WriterResult Rewrite(DataDriver& driver, const Halvorsk::Json& rows, const char* what, Mark mark,
                     Add add, Sweep sweep) {
  if (!rows.is_array())
    return WriterResult::Failed(QStringLiteral("The %1 reply is not a list.").arg(what));
  for (const Halvorsk::Json& row : rows) {
    if (!row.is_object())
      return WriterResult::Failed(QStringLiteral("The %1 reply holds a malformed row.").arg(what));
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
  return Rewrite(
      driver, rows, "exchange", [&] { return driver.MarkExchangesRemoved(); },
      [&](const Halvorsk::Json& row) {
        return driver.AddExchange(IntMember(row, "exchangeid"), TextMember(row, "exchangename"),
                                  TextMember(row, "exchangesymbol"));
      },
      [&] { return driver.VacuumExchanges(); });
}

WriterResult WriteSecurities(DataDriver& driver, int64_t exchangeId, const Halvorsk::Json& rows) {
  return Rewrite(
      driver, rows, "security", [&] { return driver.MarkSecuritiesRemoved(exchangeId); },
      [&](const Halvorsk::Json& row) {
        return driver.AddSecurity(IntMember(row, "securityid"), IntMember(row, "exchangeid"),
                                  TextMember(row, "securityname"),
                                  TextMember(row, "securitysymbol"), TextMember(row, "fullsymbol"));
      },
      [&] { return driver.VacuumSecurities(); });
}

}  // namespace Quorvant::CatalogueWriter
