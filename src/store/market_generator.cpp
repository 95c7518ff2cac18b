/*
 * Builds seeded markets of exchanges, securities and price files, extends existing price files
 * with new weekday bars, and draws trendlines on generated charts. Walk produces the bars both for
 * fresh histories and for extensions. A security's history depends on a seed mixed from the
 * market's seed and its id, so GenerateTrendlines recomputes the bars that GenerateMarket wrote
 * instead of reading them back. The order of the draws from a Random is part of the result: one
 * draw more, less or moved changes all that follow it.
 */
#include "store/market_generator.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <set>

#include "store/catalogue_transaction.h"
#include "store/data_driver.h"
#include "store/database.h"
#include "store/drawing_items.h"

namespace Quorvant {
namespace {

// SplitMix64: tiny, fast and the same on every platform (unlike std distributions).
class Random {
 public:
  explicit Random(uint64_t seed) : mState(seed) {}
  uint64_t Next() {
    uint64_t z = (mState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // The top 53 bits fit a double exactly, so the largest result is 1 - 2^-53 and 1 itself is never
  // returned.
  double Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }  // [0, 1)
  // Roughly standard normal: a sum of four uniforms, centred and scaled.
  double Normal() { return (Uniform() + Uniform() + Uniform() + Uniform() - 2.0) * 1.7320508; }
  // n must be positive: 0 would divide by zero, and a negative n would turn into a huge divisor.
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }

 private:
  uint64_t mState;
};

// Derives an independent-looking seed per salt. GenerateMarket uses salt 1 for names and id + 2
// for prices, so ids from 1 on give salts from 3 and never meet the names' one.
uint64_t Mix(uint64_t seed, uint64_t salt) { return Random(seed ^ (salt * 0xD1B54A32D192ED03ull)).Next(); }

// The floor of one cent keeps a walk alive: a price rounded to 0 would stay 0, since each later
// price is a multiple of it. 0.004 becomes 0.01.
double Cents(double price) { return std::max(0.01, std::round(price * 100) / 100); }

uint32_t Packed(const QDate& d) {
  return static_cast<uint32_t>(d.year() * 10000 + d.month() * 100 + d.day());
}

struct ExchangeName {
  const char* name;
  const char* symbol;
};
constexpr ExchangeName ExchangeNames[] = {
    {"Northern Exchange", "NEX"}, {"Harbour Board", "HBX"}, {"Coastal Markets", "CMX"},
    {"Highland Exchange", "HLX"}, {"River Bourse", "RVB"},  {"Summit Market", "SMK"},
};
constexpr const char* Syllables[] = {"Nor", "Vel", "Tri", "Ast", "Bel", "Cor", "Dra",
                                     "Fen", "Gal", "Hal", "Kir", "Lum", "Mar", "Ost"};
constexpr const char* Kinds[] = {"Holdings", "Mining", "Corp", "Group", "Energy",
                                 "Bank",     "Foods",  "Works", "Systems", "Shipping"};

// Draws three or four letters until the symbol is new to used, which the caller keeps per
// exchange. From the 101st attempt on, the number of symbols taken so far is added.
QString SecuritySymbol(Random& random, std::set<QString>& used) {
  for (int attempt = 0;; ++attempt) {
    QString symbol;
    const int length = 3 + random.Below(2);
    for (int i = 0; i < length; ++i) symbol += QChar(u'A' + random.Below(26));
    // Very large exchanges run out of letter combinations: number them instead.
    if (attempt >= 100) symbol += QString::number(used.size());
    if (used.insert(symbol).second) return symbol;
  }
}

// The second syllable is put in lower case to form one word, "Nor" and "Vel" giving "Norvel".
// Names may repeat; only symbols are checked.
QString SecurityName(Random& random) {
  return QString::fromLatin1(Syllables[random.Below(std::size(Syllables))]) +
         QString::fromLatin1(Syllables[random.Below(std::size(Syllables))]).toLower() + u' ' +
         QString::fromLatin1(Kinds[random.Below(std::size(Kinds))]);
}

}  // namespace

namespace {

// The random walk of one security over the days, on from close, appended to records.
void Walk(Random& random, double close, double volatility, double drift, double baseVolume,
          const std::vector<QDate>& days, std::vector<PriceRecord>& records) {
  for (const QDate& day : days) {
    // The overnight gap has three tenths of the day's volatility. Normal stays within about 3.46
    // either way, so at the highest volatility used here, 0.033, a gap is below 3.5%.
    const double open = Cents(close * (1 + random.Normal() * volatility * 0.3));
    // The exponential keeps the factor above zero however large the fall. close is overwritten
    // because the next day opens from it.
    close = Cents(open * std::exp(drift + random.Normal() * volatility));
    const double high = Cents(std::max(open, close) * (1 + random.Uniform() * volatility));
    const double low = Cents(std::min(open, close) * (1 - random.Uniform() * volatility));
    const auto volume = static_cast<uint64_t>(baseVolume * (0.3 + random.Uniform() * 1.4));
    // The outer max and min hold high at or above, and low at or below, both open and close,
    // whatever the rounding to cents did.
    records.push_back({Packed(day), open, std::max(high, std::max(open, close)),
                       std::min(low, std::min(open, close)), close, volume});
  }
}

// Undoes Packed: 20241231 splits into 2024, 12 and 31. An impossible date gives an invalid QDate.
QDate Unpacked(int64_t date) {
  return QDate(static_cast<int>(date / 10000), static_cast<int>(date / 100 % 100), static_cast<int>(date % 100));
}

}  // namespace

std::vector<PriceRecord> GeneratePriceHistory(uint64_t seed, int bars, int64_t lastDate) {
  std::vector<PriceRecord> records;
  if (bars <= 0) return records;
  records.reserve(static_cast<size_t>(bars));
  std::vector<QDate> days;
  QDate d = Unpacked(lastDate);
  // Collects weekdays backwards, so a lastDate on a Sunday starts at the Friday before; the
  // reversal then puts the oldest first, as the walk and the file need.
  while (static_cast<int>(days.size()) < bars) {
    if (d.dayOfWeek() <= 5) days.push_back(d);
    d = d.addDays(-1);
  }
  std::reverse(days.begin(), days.end());

  Random random(seed);
  // Even on a logarithmic scale: a draw of 0.5 gives 5 * sqrt(40), about 31.6. This is the close
  // before the first bar, not a bar itself.
  const double close = std::exp(std::log(5.0) + random.Uniform() * std::log(40.0));  // 5 to 200
  const double volatility = 0.008 + random.Uniform() * 0.025;
  // From -0.00045 to 0.00055 a day, leaning slightly upwards.
  const double drift = (random.Uniform() - 0.45) * 0.001;
  const double baseVolume = 1e4 + random.Uniform() * 2e6;
  Walk(random, close, volatility, drift, baseVolume, days, records);
  return records;
}

bool BringMarketUpToDate(DataDriver& driver, const QDate& today, int* extended, QString* error) {
  if (extended) *extended = 0;
  for (const Platform::Json& item : driver.ListSecurities(QString(), 0)) {
    int64_t id = 0;
    if (!item.is_object() || !Platform::ToInt64(item.value("securityid", Platform::Json()), id) || id < 1) continue;
    const QString path = driver.PriceFilePath(id);
    QByteArray bytes;
    try {
      // Reads whole records only, so a trailing fragment is gone before new records are appended
      // and these stay aligned. A missing file gives no bytes and is skipped below for having no
      // bars.
      bytes = ReadPriceBytes(path, 0);
    } catch (const std::exception& e) {
      if (error) *error = QString::fromUtf8(e.what());
      return false;
    }
    PriceRecord last;
    // Keeps the last record that counts as a bar, so a damaged or repeated record at the end does
    // not set the date or the price to go on from.
    const PriceBarTally tally = ForEachPriceBar(bytes, [&last](const PriceRecord& r) { last = r; });
    if (tally.bars == 0) continue;
    const QDate lastDay = Unpacked(last.date);
    if (!lastDay.isValid() || lastDay.daysTo(today) <= kStaleAfterDays) continue;
    std::vector<QDate> days;
    for (QDate d = lastDay.addDays(1); d <= today; d = d.addDays(1)) {
      if (d.dayOfWeek() <= 5) days.push_back(d);
    }
    if (days.empty()) continue;
    // Seeded by id and last date, as the market's seed is not known here: the same file brought up
    // to the same day gets the same bars.
    Random random(Mix(static_cast<uint64_t>(id), last.date));
    const double volatility = 0.008 + random.Uniform() * 0.025;
    std::vector<PriceRecord> added;
    // The floor of 10000 keeps a last bar without volume from making all the new volumes 0.
    Walk(random, last.close, volatility, 0, std::max<double>(1e4, static_cast<double>(last.volume)), days, added);
    QByteArray appended = bytes;
    appended.resize(bytes.size() + static_cast<qsizetype>(added.size()) * PriceRecordSize);
    char* out = appended.data() + bytes.size();
    for (const PriceRecord& r : added) {
      EncodePriceRecord(r, out);
      out += PriceRecordSize;
    }
    QString reason;
    if (!WritePriceBytes(path, appended, &reason)) {
      if (error) *error = reason;
      return false;
    }
    // Comes after the file, so a failed write leaves LastDate as it was. On failure, extended
    // holds the number of securities finished before it.
    if (!driver.SetLastDate(id, added.back().date)) {
      if (error) *error = driver.LastError();
      return false;
    }
    if (extended) ++*extended;
  }
  return true;
}

bool GenerateMarket(DataDriver& driver, const MarketSpec& spec, QString* error) {
  auto fail = [&](const QString& reason) {
    if (error) *error = reason;
    return false;
  };
  // Covers the catalogue rows alone: price files written before a failure are not taken back.
  CatalogueTransaction transaction(driver);
  if (!transaction.IsActive()) return fail(driver.LastError());
  // One stream names all securities in turn, so more exchanges leave the earlier names alone,
  // while more securities per exchange change those of the later exchanges.
  Random names(Mix(spec.seed, 1));
  int64_t securityId = spec.firstSecurityId;
  for (int e = 0; e < spec.exchanges; ++e) {
    const int64_t exchangeId = spec.firstExchangeId + e;
    const auto position = static_cast<size_t>(std::max<int64_t>(exchangeId - 1, 0));
    const size_t listed = position % std::size(ExchangeNames);
    QString name = QString::fromLatin1(ExchangeNames[listed].name);
    QString symbol = QString::fromLatin1(ExchangeNames[listed].symbol);
    // Past the list the names start over with the position added: id 7 has position 6 and becomes
    // "Northern Exchange 6", "NEX6".
    if (position >= std::size(ExchangeNames)) {
      name += QStringLiteral(" %1").arg(position);
      symbol += QString::number(position);
    }
    if (!driver.AddExchange(exchangeId, name, symbol)) return fail(driver.LastError());
    std::set<QString> used;
    for (int s = 0; s < spec.securitiesPerExchange; ++s, ++securityId) {
      const QString securitySymbol = SecuritySymbol(names, used);
      if (!driver.AddSecurity(securityId, exchangeId, SecurityName(names), securitySymbol,
                              symbol + u':' + securitySymbol)) {
        return fail(driver.LastError());
      }
      if (spec.bars <= 0) continue;  // a security without prices has no file
      // The salt must stay the same as in GenerateTrendlines, or the lines would be placed on
      // other prices.
      const auto bars = GeneratePriceHistory(Mix(spec.seed, static_cast<uint64_t>(securityId) + 2),
                                             spec.bars, spec.lastDate);
      QString reason;
      if (!WritePriceFile(driver.PriceFilePath(securityId), bars, &reason)) return fail(reason);
      if (!driver.UpdateLastDate(securityId, bars.back().date)) return fail(driver.LastError());
    }
  }
  return transaction.Commit() || fail(driver.LastError());
}

bool GenerateTrendlines(const Database& drawings, const MarketSpec& market, int every) {
  // A step below 1 would never end the loop, and the horizontal line needs two bars. Drawing
  // nothing counts as success.
  if (every < 1 || market.bars < 2) return true;
  auto line = [](int64_t x1, double y1, int64_t x2, double y2, bool horizontal) {
    auto item = std::make_shared<TrendlineItem>();
    item->Start = {x1, y1};
    item->End = {x2, y2};
    item->Horizontal = horizontal;
    item->Color = QStringLiteral("0000FF");
    return item;
  };
  const int64_t count = static_cast<int64_t>(market.exchanges) * market.securitiesPerExchange;
  for (int64_t i = 0; i < count; i += every) {
    const int64_t id = market.firstSecurityId + i;
    const auto bars = GeneratePriceHistory(Mix(market.seed, static_cast<uint64_t>(id) + 2),
                                           market.bars, market.lastDate);
    const auto n = static_cast<int64_t>(bars.size());
    // Counts back from the newest bar and stops at the oldest, so short histories stay in range.
    auto at = [&bars, n](int64_t back) { return bars[static_cast<size_t>(std::max<int64_t>(n - 1 - back, 0))]; };
    // With 500 bars the line runs from bar 439 to 479, the same bars as at(60) and at(20). The
    // lower bound on to keeps the two ends apart in short histories.
    const int64_t from = std::max<int64_t>(n - 61, 0);
    const int64_t to = std::max<int64_t>(n - 21, from + 1);
    const double middle = (at(0).close + at(1).close) / 2;
    TrendlineList day = {line(from, at(60).close, to, at(20).close, false),
                         line(n - 2, middle, n - 1, middle, true),
                         line(std::max<int64_t>(n - 201, 0), at(200).low, std::max<int64_t>(n - 101, 1),
                              at(100).low, false)};
    // Takes five daily bars to a week: 500 bars make 100 weeks, and the line from week 70 to 90
    // takes its prices 150 and 50 days back.
    const int64_t weeks = n / 5;
    TrendlineList week = {line(std::max<int64_t>(weeks - 30, 0), at(150).high,
                               std::max<int64_t>(weeks - 10, 1), at(50).high, false)};
    Security security;
    security.ID = id;
    if (!drawings.SaveTrendlines(&security, day, week, {})) return false;
  }
  return true;
}

}  // namespace Quorvant
