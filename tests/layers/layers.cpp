// Reads every #include "..." under a source folder and fails on an include up a floor, on
// an include between folders that form a circle, and on a folder the floor table lacks.
// Usage: layers <src folder>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The floors from the bottom up. A folder may include its own floor and those below.
const std::vector<std::vector<std::string>> kFloors = {
    {"platform"},
    {"core"},
    {"store"},
    {"chart_core", "scan"},
    {"kit"},
    {"app", "net"},
    {"chart", "scan/windows", "update", "windows"},
    {"options"},
    {"main"},
    {"program"},
};

std::map<std::string, int> FloorOfFolder() {
  std::map<std::string, int> floors;
  for (int i = 0; i < static_cast<int>(kFloors.size()); ++i)
    for (const auto& folder : kFloors[i]) floors[folder] = i;
  return floors;
}

// The folder a path lies in: the longest folder of the table that is a prefix of it
// ("chart/dialogs/x.h" lies in chart, "scan/windows/x.h" in scan/windows).
std::string FolderOf(const std::string& path, const std::map<std::string, int>& floors) {
  std::string best;
  for (const auto& [folder, floor] : floors)
    if (path.compare(0, folder.size() + 1, folder + "/") == 0 && folder.size() > best.size())
      best = folder;
  return best;
}

bool Reaches(const std::map<std::string, std::set<std::string>>& edges, const std::string& from,
             const std::string& to, std::set<std::string>& seen) {
  if (from == to) return true;
  if (!seen.insert(from).second) return false;
  auto it = edges.find(from);
  if (it == edges.end()) return false;
  for (const auto& next : it->second)
    if (Reaches(edges, next, to, seen)) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: layers <src folder>\n";
    return 2;
  }
  const fs::path root = argv[1];
  const auto floors = FloorOfFolder();
  const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  int faults = 0;
  std::map<std::string, std::set<std::string>> edges;
  std::map<std::pair<std::string, std::string>, std::string> firstInclude;

  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    const auto ext = entry.path().extension();
    if (ext != ".h" && ext != ".cpp") continue;
    const std::string file = fs::relative(entry.path(), root).generic_string();
    const std::string folder = FolderOf(file, floors);
    if (folder.empty()) {
      std::cerr << file << ": its folder has no floor in the table\n";
      ++faults;
      continue;
    }
    std::ifstream in(entry.path());
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
      ++lineNo;
      std::smatch m;
      if (!std::regex_search(line, m, include)) continue;
      const std::string target = FolderOf(m[1].str(), floors);
      if (target.empty() || target == folder) continue;  // generated or own folder
      const std::string where = file + ":" + std::to_string(lineNo);
      if (floors.at(target) > floors.at(folder)) {
        std::cerr << where << ": " << folder << " includes \"" << m[1].str() << "\" from "
                  << target << ", a higher floor\n";
        ++faults;
      }
      edges[folder].insert(target);
      firstInclude.try_emplace({folder, target}, where);
    }
  }

  for (const auto& [from, targets] : edges)
    for (const auto& to : targets) {
      std::set<std::string> seen;
      if (from < to && Reaches(edges, to, from, seen)) {
        std::cerr << firstInclude.at({from, to}) << ": " << from << " and " << to
                  << " include each other\n";
        ++faults;
      }
    }

  if (faults) {
    std::cerr << faults << " include fault(s)\n";
    return 1;
  }
  return 0;
}
