// Fills the data folder ($XDG_DATA_HOME/Halvorsk/Quorvant) with a synthetic market:
//   generate_market [--seed N] [--exchanges N] [--securities N] [--bars N] [--last-date YYYYMMDD]
//   generate_market --bring-up-to-date   appends the missing weekdays up to today to the
//                                        price files of a market whose bars are stale
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>

#include <cstdio>

#include "store/data_driver.h"
#include "store/market_generator.h"

// Parses the command line, then takes one of two paths, each with its own DataDriver: extending
// the price files of an existing market, or filling a MarketSpec and generating one. Either path
// returns 1 with a message on stderr if the catalogue does not open or the work fails, and 0
// otherwise.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription("Writes a synthetic market into the data folder.");
  parser.addHelpOption();
  const QCommandLineOption seed("seed", "Seed of the market.", "n", "1");
  const QCommandLineOption exchanges("exchanges", "Number of exchanges.", "n", "2");
  const QCommandLineOption securities("securities", "Securities per exchange.", "n", "20");
  const QCommandLineOption bars("bars", "Daily bars per security.", "n", "500");
  const QCommandLineOption lastDate("last-date", "Date of the newest bar.", "yyyymmdd", "20241231");
  const QCommandLineOption upToDate("bring-up-to-date",
                                    "Append the weekdays up to today to every security whose newest bar is older "
                                    "than 8 days; nothing else changes.");
  parser.addOptions({seed, exchanges, securities, bars, lastDate, upToDate});
  // Handles --help and unknown options by ending the process itself, so no catalogue is opened in
  // those cases.
  parser.process(app);

  // This branch returns before the spec is built, so --seed, --bars and the other generation
  // options have no effect when combined with --bring-up-to-date.
  if (parser.isSet(upToDate)) {
    Quorvant::DataDriver driver;
    if (!driver.IsOpen()) {
      std::fprintf(stderr, "Cannot open the catalogue in %s\n", qPrintable(driver.DataFolder().path()));
      return 1;
    }
    int extended = 0;
    QString error;
    if (!Quorvant::BringMarketUpToDate(driver, QDate::currentDate(), &extended, &error)) {
      std::fprintf(stderr, "Cannot bring the market up to date: %s\n", qPrintable(error));
      return 1;
    }
    // A run that extends nothing stays silent and still counts as success.
    if (extended > 0) std::printf("Brought %d securities up to date\n", extended);
    return 0;
  }

  Quorvant::MarketSpec spec;
  // The Qt conversions give 0 for text that is not a number, and that 0 goes into the spec
  // unchanged.
  spec.seed = parser.value(seed).toULongLong();
  spec.exchanges = parser.value(exchanges).toInt();
  spec.securitiesPerExchange = parser.value(securities).toInt();
  spec.bars = parser.value(bars).toInt();
  // The date travels as a plain number, so the default is 20241231, not a QDate.
  spec.lastDate = parser.value(lastDate).toLongLong();

  Quorvant::DataDriver driver;
  if (!driver.IsOpen()) {
    std::fprintf(stderr, "Cannot open the catalogue in %s\n", qPrintable(driver.DataFolder().path()));
    return 1;
  }
  QString error;
  if (!Quorvant::GenerateMarket(driver, spec, &error)) {
    std::fprintf(stderr, "Database error: %s\n", qPrintable(error));
    return 1;
  }
  // The total is computed from the spec, not reported by the generator: the defaults give 2 * 20 =
  // 40 securities.
  std::printf("Wrote %d securities on %d exchanges to %s\n",
              spec.exchanges * spec.securitiesPerExchange, spec.exchanges,
              qPrintable(driver.DataFolder().path()));
  return 0;
}
