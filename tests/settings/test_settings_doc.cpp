// docs/settings.md against the settings table: every key once, with the
// check and the default the table gives it, so the page cannot drift.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "settings/SettingsTable.h"

namespace Lumedra {
namespace {

// The fields follow the page's columns from left to right, the order in which the test fills them
// from the cells.
struct DocRow {
    std::string number, key, meaning, missing, unit, check;
};

// Splits one table line into trimmed cells. The line must not be empty, because substr(1) would
// throw; the caller skips lines shorter than two characters.
std::vector<std::string> cellsOf(const std::string& line) {
    std::vector<std::string> cells;
    // Dropping the leading "|" avoids an empty first cell that would shift the others: "| 12 |
    // DATA012 |" gives "12" and "DATA012". The closing "|" adds no cell.
    std::stringstream in(line.substr(1));
    for (std::string cell; std::getline(in, cell, '|');) {
        const auto first = cell.find_first_not_of(' '), last = cell.find_last_not_of(' ');
        // A cell of blanks only has no first character to cut from, so it becomes an empty string.
        cells.push_back(first == std::string::npos ? std::string() : cell.substr(first, last - first + 1));
    }
    return cells;
}

std::string checkName(SettingCheck check) {
    switch (check) {
        case SettingCheck::Integer:
            return "integer";
        case SettingCheck::Decimal:
            return "decimal";
        case SettingCheck::Boolean:
            return "boolean";
        case SettingCheck::None:
            return "none";
    }
    return "?";
}

// The words the page gives each kind of default of a DB_INFO path.
std::string defaultWords(SettingDefault d) {
    switch (d) {
        case SettingDefault::FilePath:
            return "`C:\\` on Windows, the home folder elsewhere";
        case SettingDefault::SaveFolder:
            return "`C:\\VALTOREN\\DATA\\` on Windows, `$HOME/VALTOREN/DATA/` elsewhere";
        case SettingDefault::JournalFile:
            return "`" + std::string(kJournalFileDefault) + "`";
        case SettingDefault::None:
            return "—";
        case SettingDefault::Zero:
            return std::string(kMissingSetting);
    }
    return "?";
}

TEST(SettingsDoc, EveryKeyOnceWithTheTablesCheckAndDefault) {
#ifndef TAVRILO_SOURCE_DIR
    GTEST_SKIP() << "the source folder is not known to this build";
#else
    std::ifstream file(std::string(TAVRILO_SOURCE_DIR) + "/docs/settings.md");
    ASSERT_TRUE(file) << "docs/settings.md";
    std::map<std::string, DocRow> rows;
    for (std::string line; std::getline(file, line);) {
        // Passes over prose and the dashed line under a table head; any row containing "---" is
        // dropped with it.
        if (line.size() < 2 || line[0] != '|' || line.find("---") != std::string::npos) continue;
        const auto c = cellsOf(line);
        // Rows with fewer than six cells cannot fill a DocRow.
        if (c.size() < 6 || c[1] == "Key") continue;
        // emplace refuses a key it already holds, which is how a repeated row is noticed.
        EXPECT_TRUE(rows.emplace(c[1], DocRow{c[0], c[1], c[2], c[3], c[4], c[5]}).second)
            << c[1] << " twice";
    }
    for (int n = 0; n < kSettingCount; ++n) {
        const auto it = rows.find(settingKey(n));
        ASSERT_NE(it, rows.end()) << settingKey(n) << " missing";
        EXPECT_EQ(it->second.number, std::to_string(n));
        EXPECT_EQ(it->second.missing, std::string(kMissingSetting)) << it->first;
        std::string check = checkName(settingCheck(n));
        // The channel count also has an upper limit; taking it from kSpectrumSlots makes the page
        // fail when the arrays change size.
        if (n == kChannelCountSetting) check += ", 0 … " + std::to_string(kSpectrumSlots);
        EXPECT_EQ(it->second.check, check) << it->first;
        EXPECT_FALSE(it->second.meaning.empty()) << it->first;
        // Matched rows are removed, so whatever remains after both loops is a key the table does
        // not know.
        rows.erase(it);
    }
    for (const SettingRow& row : kSettingsTable) {
        // Numbered rows were compared in the loop above and are already gone from the map.
        if (!isInfoRow(row)) continue;
        const auto it = rows.find(std::string(row.key));
        ASSERT_NE(it, rows.end()) << row.key << " missing";
        EXPECT_EQ(it->second.missing, defaultWords(row.missing)) << row.key;
        EXPECT_EQ(it->second.check, "none") << row.key;
        rows.erase(it);
    }
    for (const auto& [key, row] : rows)
        ADD_FAILURE() << key << " is on the page but not in the settings table";
#endif
}

}  // namespace
}  // namespace Lumedra
