#pragma once
// Tags of the main window's popup rows. The template popup: a copy of the template.
// The view popup: none for "All securities", an exchange row's symbol
// text ("NEX:") with its id, or the watchlist itself (the application's own object).

#include <QMetaType>
#include <QString>
#include <cstdint>
#include <memory>

#include "chart/dialogs/template_popup.h"
#include "store/watchlist.h"

namespace Quorvant {

struct ExchangeRowTag {
  QString Symbol;  // the exchange symbol followed by ":"
  int64_t ExchangeID = 0;
};

}  // namespace Quorvant

Q_DECLARE_METATYPE(Quorvant::ExchangeRowTag)
