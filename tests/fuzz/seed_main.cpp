// A fuzz target without the fuzzing engine: feeds every file of the folders (or the files)
// given on the command line to the target, then crafted inputs of the shapes that trouble
// readers (deep, wide, huge, invalid UTF-8). Each crafted value goes through every
// --wrap TEXT given, "@" in TEXT standing for the value, so that it reaches the reader
// behind an envelope or a selector byte; without a wrap it goes in as it is. It works in a
// test process's own folder (HOME, the XDG folders and TMPDIR in it), which goes when it
// ends, by a signal too.
// Usage: fuzz_<target> [--wrap TEXT]... PATH...
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "support/base/process_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

QByteArray Repeat(const QByteArray& piece, int times) { return piece.repeated(times); }

// Well past the bounded parse's limits of depth and members, and megabytes of text.
std::vector<std::pair<const char*, QByteArray>> CraftedValues() {
  const QByteArray huge(5 * 1024 * 1024, 'x');
  QByteArray wideObject = "{";
  for (int i = 0; i < 200000; ++i) wideObject += (i ? ",\"k" : "\"k") + QByteArray::number(i) + "\":0";
  wideObject += "}";
  return {
      {"deep array", Repeat("[", 100000) + Repeat("]", 100000)},
      {"deep object", Repeat("{\"a\":", 100000) + "0" + Repeat("}", 100000)},
      {"deep within the limit", Repeat("[", 90) + "1" + Repeat("]", 90)},
      {"wide array", "[" + Repeat("0,", 1100000) + "0]"},
      {"wide array of objects", "[" + Repeat("{\"a\":\"b\",\"c\":1},", 200000) + "{}]"},
      {"wide object", wideObject},
      {"huge text", "\"" + huge + "\""},
      {"huge text in an array", "[\"" + huge + "\",\"" + huge + "\"]"},
      {"huge key", "{\"" + huge + "\":1}"},
      {"invalid UTF-8 text", "[\"\xff\xfe\xc0\x80\xed\xa0\x80\"]"},
      {"invalid UTF-8 key", "{\"\xc3\x28\":\"\xf8\x88\x80\x80\x80\"}"},
      {"invalid UTF-8 bytes", "\xff\xfe\xfd"},
  };
}

int Feed(const QByteArray& input) {
  return LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.constData()), static_cast<size_t>(input.size()));
}

int FeedAll(int argc, char** argv) {
  std::vector<QByteArray> wraps;
  std::vector<QString> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--wrap" && i + 1 < argc) {
      wraps.emplace_back(argv[++i]);
      continue;
    }
    const QFileInfo info(QString::fromLocal8Bit(argv[i]));
    if (info.isDir()) {
      for (const QFileInfo& f : QDir(info.filePath()).entryInfoList(QDir::Files, QDir::Name)) files.push_back(f.filePath());
    } else if (info.isFile()) {
      files.push_back(info.filePath());
    } else {
      std::fprintf(stderr, "no such file or folder: %s\n", argv[i]);
      return 2;
    }
  }
  if (wraps.empty()) wraps.emplace_back("@");
  int count = 0;
  for (const QString& path : files) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
      return 2;
    }
    std::printf("%s\n", qPrintable(path));
    std::fflush(stdout);
    Feed(f.readAll());
    ++count;
  }
  for (const auto& [name, value] : CraftedValues()) {
    for (const QByteArray& wrap : wraps) {
      std::printf("crafted: %s in %s\n", name, wrap.left(60).constData());
      std::fflush(stdout);
      QByteArray input = wrap;
      Feed(input.replace("@", value));
      ++count;
    }
  }
  std::printf("%d inputs\n", count);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Static, so that an exit() from a target removes it too.
  static TestSupport::ProcessFolder folder(true);
  if (folder.Path().empty()) {
    std::fprintf(stderr, "fuzz seeds: %s\n", folder.Error().c_str());
    return 2;
  }
  folder.RemoveOnSignals();
  const int code = FeedAll(argc, argv);
  folder.Remove();
  return code;
}
