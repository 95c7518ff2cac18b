#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

namespace {

// The README's commands that run the market generator, each joined across its "\" lines.
QStringList GeneratorCommands() {
  QFile file(QStringLiteral(QUORVANT_SOURCE_DIR "/README.md"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  QString text = QString::fromUtf8(file.readAll());
  text.replace(QStringLiteral("\\\n"), QStringLiteral(" "));
  QStringList commands;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    if (line.startsWith(QStringLiteral("    ")) && line.contains(QStringLiteral("build/tools/generate_market")))
      commands << line.trimmed();
  }
  return commands;
}

}  // namespace

// A market that ends in the past shows the stale-data badge on every chart.
TEST(Readme, MarketGeneratorExampleEndsToday) {
  const QStringList commands = GeneratorCommands();
  ASSERT_FALSE(commands.isEmpty());
  for (const QString& command : commands) {
    SCOPED_TRACE(command.toStdString());
    EXPECT_TRUE(command.contains(QStringLiteral("--last-date $(date +%Y%m%d)")));
  }
}

TEST(Readme, EveryGeneratorFlagIsExplained) {
  QFile file(QStringLiteral(QUORVANT_SOURCE_DIR "/README.md"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  for (const char* flag : {"--seed", "--exchanges", "--securities", "--bars", "--last-date"}) {
    SCOPED_TRACE(flag);
    EXPECT_TRUE(text.contains(QStringLiteral("| `%1` |").arg(QLatin1String(flag))));
  }
  EXPECT_TRUE(text.contains(QStringLiteral("on each exchange")));
}

// A first start without data shows nothing: the README says near its top how to see the
// program on the demo market that `make demo` makes, with the Makefile's numbers, and how
// to limit build jobs.
TEST(Readme, FirstStartPointsToTheDemoMarket) {
  QFile readme(QStringLiteral(QUORVANT_SOURCE_DIR "/README.md"));
  QFile makefile(QStringLiteral(QUORVANT_SOURCE_DIR "/Makefile"));
  ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
  ASSERT_TRUE(makefile.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(readme.readAll());
  const QString top =
      text.left(text.indexOf(QStringLiteral("\n## "), text.indexOf(QStringLiteral("## Commands")))).simplified();
  const QRegularExpressionMatch demo =
      QRegularExpression(QStringLiteral("--exchanges (\\d+) --securities (\\d+) --bars (\\d+)"))
          .match(QString::fromUtf8(makefile.readAll()));
  ASSERT_TRUE(demo.hasMatch());
  const QString bars = QLocale(QLocale::English).toString(demo.captured(3).toInt());
  EXPECT_TRUE(top.contains(QStringLiteral("make demo")));
  EXPECT_TRUE(top.contains(QStringLiteral("%1 exchanges of %2 securities").arg(demo.captured(1), demo.captured(2))))
      << top.toStdString();
  EXPECT_TRUE(top.contains(bars + QStringLiteral(" daily bars"))) << top.toStdString();
  EXPECT_TRUE(top.contains(QStringLiteral("without an account")));
  EXPECT_TRUE(top.contains(QStringLiteral("`JOBS=`")));
}
