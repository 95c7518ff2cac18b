#include "app/template_loader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "platform/resources.h"
#include "store/whole_file.h"

namespace Quorvant {
namespace {

// The template of one file, or nullptr when it does not read as a JSON object.
ChartTemplatePtr ReadTemplate(const QFileInfo& entry) {
  if (entry.isDir()) return nullptr;
  QFile file(entry.filePath());
  if (!file.open(QIODevice::ReadOnly)) return nullptr;
  const QByteArray text = file.readAll();
  if (file.error() != QFileDevice::NoError) return nullptr;
  Platform::Json value = Platform::Json::object();
  if (!text.trimmed().isEmpty()) {
    value = WholeFile::ParseJson(text);
    if (value.is_discarded()) return nullptr;
  }
  auto t = ChartTemplateFromJson(value);
  if (t) t->FileName = entry.fileName();
  return t;
}

QFileInfoList Entries(const QString& folder) {
  return QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                    QDir::Name);
}

}  // namespace

ChartTemplateList SystemTemplates() {
  InitResources();
  ChartTemplateList list;
  for (const QFileInfo& entry : Entries(QStringLiteral(":/templates"))) {
    if (auto t = ReadTemplate(entry)) list.push_back(std::move(t));
  }
  return list;
}

ChartTemplateList LoadTemplateFolder(const QString& folder) {
  ChartTemplateList list = SystemTemplates();
  const size_t shipped = list.size();
  auto isShipped = [&](const ChartTemplate& t) {
    return t.System && std::any_of(list.begin(), list.begin() + static_cast<long>(shipped),
                                   [&](const ChartTemplatePtr& s) { return s->Name == t.Name; });
  };
  for (const QFileInfo& entry : Entries(folder)) {
    auto t = ReadTemplate(entry);
    if (t && !isShipped(*t)) list.push_back(std::move(t));
  }
  return list;
}

}  // namespace Quorvant
