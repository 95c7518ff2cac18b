// Fills the data folder ($XDG_DATA_HOME/Halvorsk/Quorvant) with a synthetic market:
//   generate_market [--seed N] [--exchanges N] [--securities N] [--bars N] [--last-date YYYYMMDD]
#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

#include "store/data_driver.h"
#include "store/market_generator.h"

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
  parser.addOptions({seed, exchanges, securities, bars, lastDate});
  parser.process(app);

  Quorvant::MarketSpec spec;
  spec.seed = parser.value(seed).toULongLong();
  spec.exchanges = parser.value(exchanges).toInt();
  spec.securitiesPerExchange = parser.value(securities).toInt();
  spec.bars = parser.value(bars).toInt();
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
  std::printf("Wrote %d securities on %d exchanges to %s\n",
              spec.exchanges * spec.securitiesPerExchange, spec.exchanges,
              qPrintable(driver.DataFolder().path()));
  return 0;
}
