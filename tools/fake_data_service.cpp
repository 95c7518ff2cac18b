// The tests' fake data service as a program of its own, for trying a build by hand: an
// HTTPS service on 127.0.0.1 with the tests' certificate, a user, a generated market, and
// replies read from files, sent compressed if asked.
//
//   fake_data_service [--port 8443] [--user demo:demo] [--securities 20] [--days 500]
//                     [--encoding gzip|deflate|raw-deflate] [--reply ENDPOINT=FILE]...
//
// A build of the program asks it when configured with
// -DQUORVANT_API_URL=https://127.0.0.1:8443/api/ and the certificate below trusted as an
// authority. A --reply answers every request to ENDPOINT ("data/eod/getbatch") with the
// file's bytes, status 200, compressed with --encoding. Tokens are not required.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <cstdio>

#include "store/market_generator.h"
#include "support/fake_service.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription("The fake data service on 127.0.0.1.");
  parser.addHelpOption();
  parser.addOptions({
      {"port", "Port to listen on.", "port", "8443"},
      {"user", "A user, name:password.", "user", "demo:demo"},
      {"securities", "Securities of the generated market.", "count", "20"},
      {"days", "Days of history of each.", "count", "500"},
      {"encoding", "Compression of the --reply files: gzip, deflate, raw-deflate.", "name"},
      {"reply", "Answers ENDPOINT with FILE's bytes.", "ENDPOINT=FILE"},
  });
  parser.process(app);

  using TestSupport::FakeService;
  const QString encoding = parser.value("encoding");
  const FakeService::Packing packing = encoding == "gzip"          ? FakeService::Packing::Gzip
                                       : encoding == "deflate"     ? FakeService::Packing::Deflate
                                       : encoding == "raw-deflate" ? FakeService::Packing::RawDeflate
                                                                   : FakeService::Packing::None;
  if (!encoding.isEmpty() && packing == FakeService::Packing::None) parser.showHelp(2);

  FakeService service(FakeService::Certificate::Trusted, quint16(parser.value("port").toUInt()));
  service.SetRequireToken(false);
  const QStringList user = parser.value("user").split(':');
  service.AddUser(user.value(0), user.value(1));

  TestSupport::FakeMarket& market = service.Market();
  market.exchanges.push_back({1, "Fake Exchange", "FX"});
  const int securities = parser.value("securities").toInt();
  for (int64_t id = 1; id <= securities; ++id) {
    const QString symbol = "S" + QString::number(id);
    market.securities.push_back({id, 1, "Security " + QString::number(id), symbol, symbol + ".FX"});
    for (const Quorvant::PriceRecord& r :
         Quorvant::GeneratePriceHistory(uint64_t(id), parser.value("days").toInt(), 20241231))
      market.prices[id].push_back({r.date, r.open, r.high, r.low, r.close, r.volume});
  }

  for (const QString& reply : parser.values("reply")) {
    const qsizetype eq = reply.indexOf('=');
    QFile file(reply.mid(eq + 1));
    if (eq < 0 || !file.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "cannot read the reply %s\n", qPrintable(reply));
      return 2;
    }
    service.RespondRaw(reply.left(eq), 200, FakeService::Pack(file.readAll(), packing), "application/json", -1,
                       FakeService::EncodingName(packing));
  }

  std::printf("%s\ncertificate: %s/service.crt\n", qPrintable(service.Url()), QUORVANT_TEST_CERTS_DIR);
  std::fflush(stdout);
  return app.exec();
}
