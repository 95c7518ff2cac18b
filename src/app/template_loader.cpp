#include "app/template_loader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "platform/resources.h"
#include "store/json_read.h"
#include "store/whole_file.h"

namespace Quorvant {
namespace {

// The template of one file's text, or nullptr when it is not a JSON object with a name.
ChartTemplatePtr TemplateOfText(const QByteArray& text, const QString& fileName) {
  const Platform::Json value = JsonRead::ParseJson(text);
  if (value.is_discarded()) return nullptr;
  auto t = ChartTemplateFromJson(value);
  if (!t || t->Name.isEmpty()) return nullptr;
  t->FileName = fileName;
  return t;
}

// Every entry, pipes, devices and sockets too (System), whose read refuses them; a dangling
// link is passed over, as a file that is not there.
QFileInfoList Entries(const QString& folder) {
  QFileInfoList entries = QDir(folder).entryInfoList(
      QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
  entries.removeIf([](const QFileInfo& entry) { return entry.isSymLink() && !entry.exists(); });
  return entries;
}

}  // namespace

ChartTemplateList SystemTemplates() {
  InitResources();
  ChartTemplateList list;
  for (const QFileInfo& entry : Entries(QStringLiteral(":/templates"))) {
    // Compiled in: read as a resource, not as a file of the data folder.
    QFile file(entry.filePath());
    if (!file.open(QIODevice::ReadOnly)) continue;
    if (auto t = TemplateOfText(file.readAll(), entry.fileName())) list.push_back(std::move(t));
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
    if (entry.isDir() || WholeFile::IsSetAsideName(entry.fileName()) || WholeFile::IsHeld(entry.filePath()))
      continue;
    const std::optional<QByteArray> text = WholeFile::Read(entry.filePath(), WholeFile::kTemplateBound);
    // A blank file (one kept to hold the folder, say) is no template, nor a broken one.
    if (text && text->trimmed().isEmpty()) continue;
    auto t = text ? TemplateOfText(*text, entry.fileName()) : nullptr;
    if (!t && setAside) setAside->push_back(WholeFile::SetAside(entry.filePath(), WholeFile::SavesThere::None));
    if (t && !isShipped(*t)) list.push_back(std::move(t));
  }
  return list;
}

}  // namespace Quorvant
