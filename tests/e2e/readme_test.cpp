#include <gtest/gtest.h>

#include <QFile>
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
