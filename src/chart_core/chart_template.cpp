/*
 * Turns chart templates into JSON and back, finds them by name and gives them files in the
 * templates folder. Keys the reader does not know are collected in Extra and appended after the
 * five known ones on writing. NewTemplateFileName only picks a free name and creates nothing;
 * WriteChartTemplate uses the name already stored in the template, once TemplateFilePath has
 * reduced it to a plain one.
 */
#include "chart_core/chart_template.h"

#include <QDir>
#include <QFileInfo>
#include <array>

#include "store/json_write.h"
#include "store/whole_file.h"

namespace Quorvant {

ChartTemplatePtr ChartTemplateFromJson(const Platform::Json& value) {
  if (!value.is_object()) return nullptr;
  auto t = std::make_shared<ChartTemplate>();
  for (const auto& [key, member] : value.items()) {
    if (key == "name") {
      Platform::ToText(member, t->Name);
    } else if (key == "filename") {
      Platform::ToText(member, t->FileName);
    } else if (key == "system") {
      Platform::ToBool(member, t->System);
    } else if (key == "layout") {
      if (auto layout = ChartItemsFromJson(member)) {
        t->Layout = layout;
      } else if (member.is_array()) {
        return nullptr;  // too many panes to use
      }
    } else if (key == "indicators") {
      t->Indicators = member;
    } else {
      JsonWrite::AppendNewMember(t->Extra, key, member);
    }
  }
  return t;
}

Platform::Json ChartTemplateToJson(const ChartTemplate& t) {
  Platform::Json j = Platform::Json::object();
  j["name"] = t.Name.toStdString();
  j["filename"] = t.FileName.toStdString();
  j["system"] = t.System;
  j["layout"] = ChartItemsToJson(*t.Layout);
  j["indicators"] = t.Indicators;
  JsonWrite::AppendMembers(j, t.Extra);
  return j;
}

ChartTemplatePtr CopyChartTemplate(const ChartTemplate& t) {
  auto copy = std::make_shared<ChartTemplate>(t);
  // The member-wise copy above still points at the pane list of t; without this line a height
  // changed in one template would change in the other.
  copy->Layout = CopyChartItems(*t.Layout);
  return copy;
}

bool IsReservedTemplateName(const QString& name) {
  static const std::array<QString, 4> reserved = {
      QStringLiteral("Candlesticks"), QStringLiteral("Heikin Ashi"), QStringLiteral("Rudiruzirir (with MACD)"),
      QStringLiteral("Rudiruzirir (with Stochastic)")};
  for (const QString& r : reserved) {
    // Whole names are compared: "heikin ashi" is reserved, "Heikin Ashi 2" is not.
    if (name.compare(r, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

ChartTemplatePtr FindTemplateByName(const ChartTemplateList& templates, const QString& name) {
  for (const ChartTemplatePtr& t : templates) {
    if (t && t->Name.compare(name, Qt::CaseInsensitive) == 0) return t;
  }
  return nullptr;
}

QString NewTemplateFileName(const QString& folder, const QString& name) {
  QString squeezed = name.toLower();
  squeezed.remove(u' ');
  squeezed.remove(u'/');
  // Five characters, not five UTF-16 units: a pair of surrogates stays whole.
  QString cut;
  int characters = 0;
  for (qsizetype i = 0; i < squeezed.size() && characters < 5; ++i, ++characters) {
    cut.append(squeezed[i]);
    // The inner step takes the low surrogate without counting it, so four letters and one
    // surrogate pair make 5 characters in 6 units.
    if (squeezed[i].isHighSurrogate() && i + 1 < squeezed.size()) cut.append(squeezed[++i]);
  }
  const QString stem = WholeFile::FilteredStem(cut);
  const QDir dir(folder);
  for (qint64 n = 1;; ++n) {
    const QString candidate = stem + QString::number(n) + QStringLiteral(".kvs");
    const QFileInfo item(dir.filePath(candidate));
    // exists() follows links and is false for a broken one, hence the second test. "A/B Trend" is
    // cut to "abtre"; if the filter leaves that as it is and abtre1.kvs is taken, the result is
    // abtre2.kvs.
    if (!item.exists() && !item.isSymLink()) return candidate;
  }
}

QString TemplateFilePath(const QString& folder, const QString& fileName) {
  // A directory part is dropped: "sub/a.kvs" becomes "a.kvs" directly in folder, while "sub/"
  // leaves an empty name.
  const QString name = QFileInfo(fileName).fileName();
  if (folder.isEmpty() || name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return {};
  return QDir(folder).filePath(name);
}

bool WriteChartTemplate(const QString& folder, const ChartTemplate& t, WholeFile::WriteFailure* failure) {
  const QString path = TemplateFilePath(folder, t.FileName);
  if (path.isEmpty()) {
    if (failure) *failure = {QDir(folder).filePath(t.FileName), false, QStringLiteral("Not a file name")};
    return false;
  }
  // The replace handler writes U+FFFD for invalid UTF-8, where the default one would throw.
  const std::string text = ChartTemplateToJson(t).dump(-1, ' ', false, Platform::Json::error_handler_t::replace);
  return WholeFile::Write(path, QByteArray::fromStdString(text), failure, WholeFile::kTemplateBound);
}

}  // namespace Quorvant
