#pragma once
// Fixture of the store tests: an empty product folder for every test, the scripted Ui,
// and small helpers that reach the files without the store's own code.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "platform/folders.h"
#include "store/data_driver.h"
#include "store/price_file.h"
#include "support/base/scripted_ui.h"

namespace StoreTest {

class StoreFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    QDir product = Platform::ProductFolder();
    product.removeRecursively();
    ui = std::make_unique<TestSupport::ScopedScriptedUi>();
  }
  void TearDown() override {
    driver.reset();
    ui.reset();
  }

  Quorvant::DataDriver& Driver() {
    if (!driver) driver = std::make_unique<Quorvant::DataDriver>();
    return *driver;
  }
  QString DataPath(const QString& name) const {
    return Platform::ProductFolder().filePath(QStringLiteral("data/") + name);
  }
  std::vector<QString> Messages() const {
    std::vector<QString> texts;
    for (const auto& m : (**ui).messages) texts.push_back(m.text);
    return texts;
  }

  std::unique_ptr<TestSupport::ScopedScriptedUi> ui;
  std::unique_ptr<Quorvant::DataDriver> driver;
};

// Runs SQL on a file through the plain C API, without a key; false on failure.
inline bool RawExec(const QString& path, const std::string& sql, std::string* error = nullptr) {
  sqlite3* db = nullptr;
  bool ok = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
            SQLITE_OK;
  char* message = nullptr;
  ok = ok && sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK;
  if (error) *error = message ? message : (db ? sqlite3_errmsg(db) : "");
  sqlite3_free(message);
  sqlite3_close(db);
  return ok;
}

// The rows of a query as texts, NULL as "NULL", through the plain C API and an optional key.
inline std::vector<std::vector<std::string>> RawQuery(const QString& path, const std::string& sql,
                                                      const std::string& key = {},
                                                      bool* ok = nullptr) {
  std::vector<std::vector<std::string>> rows;
  sqlite3* db = nullptr;
  bool good = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
              SQLITE_OK;
  if (good && !key.empty()) good = sqlite3_key(db, key.data(), static_cast<int>(key.size())) == SQLITE_OK;
  sqlite3_stmt* st = nullptr;
  good = good && sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK;
  int rc = SQLITE_DONE;
  while (good && (rc = sqlite3_step(st)) == SQLITE_ROW) {
    std::vector<std::string> row;
    for (int c = 0; c < sqlite3_column_count(st); ++c) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
      row.push_back(text ? text : "NULL");
    }
    rows.push_back(std::move(row));
  }
  if (good && rc != SQLITE_DONE) good = false;
  sqlite3_finalize(st);
  sqlite3_close(db);
  if (ok) *ok = good;
  return rows;
}

inline Quorvant::PriceRecord Bar(uint32_t date, double close, uint64_t volume = 1000) {
  return {date, close, close + 1, close - 1, close, volume};
}

}  // namespace StoreTest
