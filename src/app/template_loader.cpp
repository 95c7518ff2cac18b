#include "app/template_loader.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "platform/resources.h"
#include "store/whole_file.h"

namespace Quorvant {
namespace {

// The template of one file, or nullptr when it does not read as a JSON object.
ChartTemplatePtr ReadTemplate(const QFileInfo& entry) {
  if (entry.isDir()) return nullptr;
  const std::optional<QByteArray> text = WholeFile::Read(entry.filePath());
  if (!text) return nullptr;
  Platform::Json value = Platform::Json::object();
  if (!text->trimmed().isEmpty()) {
    value = WholeFile::ParseJson(*text);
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

ChartTemplateList LoadTemplateFolder(const QString& folder, std::vector<WholeFile::SetAsideResult>* setAside) {
  ChartTemplateList list = SystemTemplates();
  const size_t shipped = list.size();
  auto isShipped = [&](const ChartTemplate& t) {
    return t.System && std::any_of(list.begin(), list.begin() + static_cast<long>(shipped),
                                   [&](const ChartTemplatePtr& s) { return s->Name == t.Name; });
  };
  for (const QFileInfo& entry : Entries(folder)) {
    if (WholeFile::IsSetAsideName(entry.fileName()) || WholeFile::IsHeld(entry.filePath())) continue;
    auto t = ReadTemplate(entry);
    if (!t && setAside && !entry.isDir()) setAside->push_back(WholeFile::SetAside(entry.filePath()));
    if (t && !isShipped(*t)) list.push_back(std::move(t));
  }
  return list;
}

}  // namespace Quorvant
