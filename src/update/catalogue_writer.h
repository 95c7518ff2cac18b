#pragma once
// Rewrites the catalogue from the service's lists: the exchanges, or one exchange's
// securities, each as one transaction that flags the rows in scope removed, adds or
// revives every listed row and deletes what is still flagged. Every step is checked; the
// first failure stops the rewrite, which is rolled back with the "Database error: " box
// (DataDriver::Commit), and the result carries the database's message. An id that a list
// names more than once is written once, as its last row leaves it, with each statement of
// the list prepared once: a list costs its distinct rows.

#include <QtGlobal>
#include <cstdint>

#include "net/api_reply.h"
#include "update/writer_result.h"

namespace Quorvant {

class DataDriver;

namespace CatalogueWriter {

// Characters kept of a security's name and symbol and of an exchange's name: a longer text
// in a reply is stored cut to this many (after the store's trim), and counted in the
// result's cut, so the update goes on and the window can say how many.
inline constexpr qsizetype kStoredTextLength = 1000;

// rows: [{"exchangeid", "exchangename", "exchangesymbol"}]; a missing member is 0 or "",
// a present id must be a service id (service_id.h) or nothing is written.
WriterResult WriteExchanges(DataDriver& driver, const Halvorsk::Json& rows);
// rows: [{"securityid", "exchangeid", "securityname", "securitysymbol", "fullsymbol"}];
// a security belongs to its own "exchangeid", the argument only bounds what is flagged.
WriterResult WriteSecurities(DataDriver& driver, int64_t exchangeId, const Halvorsk::Json& rows);

}  // namespace CatalogueWriter
}  // namespace Quorvant
