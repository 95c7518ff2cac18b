// Take Snapshot: the canvas as its paint draws it below a white band as tall as the logo,
// written as PNG where the save dialog says; a cancel writes nothing, and a failed write
// is shown naming the file and leaves a file of that name whole.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/pictures.h"
#include "chart_menu_fixture.h"
#include "support/base/file_size_limit.h"

using namespace ChartTestSupport;

namespace {

class SnapshotTest : public ChartMenuTest {
 public:
  void SetUp() override {
    chart.resize(520, 410);
    chart.show();
  }
  static int LogoHeight() { return Quorvant::imgHalvorskFull()->height(); }
  // The canvas painted now, as the screen shows it.
  QImage Canvas() { return chart.canChart()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  static bool White(const QImage& picture, int rows) {
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < picture.width(); ++x)
        if (picture.pixel(x, y) != qRgb(255, 255, 255)) return false;
    return true;
  }
  QTemporaryDir folder;
};

}  // namespace

TEST_F(SnapshotTest, ThePictureIsTheCanvasBelowAWhiteBandAsTallAsTheLogo) {
  ASSERT_GT(LogoHeight(), 0);
  for (const bool charted : {true, false}) {
    SCOPED_TRACE(charted ? "a security charted" : "nothing charted");
    if (charted)
      Chart(MakeSecurity(300));
    else
      Chart(nullptr);
    const QSize canvas = chart.canChart()->size();
    const QImage expected = Canvas();
    const QImage picture = chart.Snapshot();
    ASSERT_EQ(picture.size(), QSize(canvas.width(), canvas.height() + LogoHeight()));
    EXPECT_TRUE(White(picture, LogoHeight()));
    EXPECT_EQ(picture.copy(0, LogoHeight(), canvas.width(), canvas.height()).convertToFormat(QImage::Format_RGB32),
              expected)
        << "the canvas, whole, under the band; none of the chart's other controls";
  }
}

TEST_F(SnapshotTest, TakeSnapshotWritesThePngWhereTheDialogSaysAndACancelWritesNothing) {
  Chart(MakeSecurity(300));
  const QString path = folder.filePath("chart.png");
  ui->saveAnswers = {path};
  Choose("mnuTakeSnapshot");
  ASSERT_EQ(ui->saves.size(), 1u);
  EXPECT_EQ(ui->saves[0].filter, "PNG Image (*.png)");
  EXPECT_TRUE(ui->saves[0].title.isEmpty());
  EXPECT_TRUE(ui->saves[0].suggestedName.isEmpty());
  QImage written(path, "PNG");
  ASSERT_FALSE(written.isNull());
  EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), chart.Snapshot());
  EXPECT_TRUE(ui->messages.empty()) << "nothing is said after a save";

  // A name typed without the extension gets it; the picture is PNG whatever the name.
  ui->saveAnswers = {folder.filePath("plain"), folder.filePath("odd.jpg")};
  Choose("mnuTakeSnapshot");
  Choose("mnuTakeSnapshot");
  EXPECT_FALSE(QImage(folder.filePath("plain.png"), "PNG").isNull());
  EXPECT_FALSE(QImage(folder.filePath("odd.jpg"), "PNG").isNull());

  const QStringList before = QDir(folder.path()).entryList(QDir::Files);
  ui->saveAnswers.clear();  // cancelled
  Choose("mnuTakeSnapshot");
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), before);
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(SnapshotTest, AFailedWriteNamesTheFileAndLeavesAFileOfThatNameWhole) {
  Chart(MakeSecurity(300));
  const QString kept = folder.filePath("kept.png");
  {
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old picture");
  }
  ASSERT_TRUE(QDir(folder.path()).mkdir("taken.png"));
  struct Row {
    const char* name;
    QString path;
    bool limit;  // the disk takes no more than 100 bytes a file
  };
  const std::vector<Row> rows = {
      {"a full disk under an existing file", kept, true},
      {"a folder that does not exist", folder.filePath("gone/chart.png"), false},
      {"a folder in the file's place", folder.filePath("taken.png"), false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ui->messages.clear();
    ui->saveAnswers = {row.path};
    if (row.limit) {
      TestSupport::FileSizeLimit limit(100);
      Choose("mnuTakeSnapshot");
    } else {
      Choose("mnuTakeSnapshot");
    }
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_TRUE(ui->messages[0].text.contains(QDir::toNativeSeparators(QFileInfo(row.path).absoluteFilePath())))
        << ui->messages[0].text.toStdString();
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "old picture");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.png"});
  }
}
