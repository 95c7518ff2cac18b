#pragma once
// Entries of a test executable that run in a child process of it, never as tests: a test
// starts its own executable with ChildEnvironment(name), and the test main runs that entry
// alone, in the environment given (XDG_DATA_HOME included) and a folder of its own inside
// the parent's (process_folder.h), and exits with its code.
//
//   int WriteChild() { ...; return 0; }
//   const TestSupport::ChildEntry kWriteChild("Write", &WriteChild);
//   QProcess p; p.setProcessEnvironment(TestSupport::ChildEnvironment("Write"));
//   p.start(QCoreApplication::applicationFilePath(), {});

#include <QProcessEnvironment>
#include <cstdio>
#include <map>
#include <string>

namespace TestSupport {

inline constexpr const char* kChildVariable = "QUORVANT_TEST_CHILD";

inline std::map<std::string, int (*)()>& ChildEntries() {
  static std::map<std::string, int (*)()> entries;
  return entries;
}

struct ChildEntry {
  ChildEntry(const char* name, int (*entry)()) { ChildEntries()[name] = entry; }
};

inline QProcessEnvironment ChildEnvironment(const char* name) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(kChildVariable, name);
  return env;
}

// The exit code of the entry that the variable names; 2 for a name without an entry.
inline int RunChildEntry(const std::string& name) {
  const auto it = ChildEntries().find(name);
  if (it == ChildEntries().end()) {
    std::fprintf(stderr, "no child entry named %s\n", name.c_str());
    return 2;
  }
  return it->second();
}

}  // namespace TestSupport
