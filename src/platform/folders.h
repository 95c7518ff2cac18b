#pragma once
// The program's data folder: the per-user generic data location, then "Halvorsk",
// then "Quorvant" (XDG_DATA_HOME on Linux, which tests point at a temporary folder).

#include <QDir>
#include <QString>

namespace Platform {

// The data folder, created with its parents when missing.
QDir ProductFolder();
// A subfolder of the data folder, created when missing.
QDir ProductSubfolder(const QString& name);

}  // namespace Platform
