// The core on a Japanese Windows: settings files in the ANSI code page (932),
// data files in CP932 through the system's own conversion, backslash paths
// with Japanese folder names (some holding 0x5C as a trail byte), the default
// folders, and the number forms under the C runtime's locales.
#include <gtest/gtest.h>

#include <clocale>

#include "base/NumberFormat.h"
#include "base/TextEncoding.h"
#include "files/DataFileSet.h"
#include "files/FileAccess.h"
#include "settings/ProfileDocument.h"
#include "settings/SettingsTable.h"
#include "support/TempDir.h"
#include "windows/WindowsTestSupport.h"

using namespace Lumedra;
using namespace Lumedra::test;

namespace {

// CP932 bytes written out, so the checks do not lean on the conversion they test.
const std::string kMeasureData = "\x91\xaa\x92\xe8\x83\x66\x81\x5b\x83\x5e";  // 測定データ
const std::string kDisplay = "\x95\x5c\x8e\xa6";                              // 表示: trail byte 0x5C
const std::string kSoft = "\x83\x5c\x83\x74\x83\x67";                         // ソフト: trail byte 0x5C
const std::string kWhitePlate = "\x94\x92\x94\xc2\x87\x40";                   // 白板①

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

TEST(WindowsCodePage, SystemCodePageIsJapanese) {
    SKIP_UNLESS_JAPANESE_CODE_PAGE();
    EXPECT_EQ(GetACP(), 932u);
    // The system code page is CP932 itself, with the same answers.
    EXPECT_EQ(utf8ToSystem("測定データ"), kMeasureData);
    EXPECT_EQ(systemToUtf8(kDisplay + kSoft), "表示ソフト");
    EXPECT_EQ(utf8ToSystem("café"), "caf?");  // no best-fit guess
}

TEST(WindowsCodePage, DataTextGoesThroughTheWindowsTablesAsCp932) {
    EXPECT_EQ(utf8ToCp932("測定データ"), kMeasureData);
    EXPECT_EQ(utf8ToCp932("白板①"), kWhitePlate);
    EXPECT_EQ(cp932ToUtf8(kDisplay + "," + kSoft), "表示,ソフト");
    // Characters without a CP932 form: "?" and never a look-alike.
    EXPECT_EQ(utf8ToCp932("é,€,😀"), "?,?,?");
    // Undefined bytes read as U+FFFD, one each, as on Linux.
    EXPECT_EQ(cp932ToUtf8("a\xA0"
                          "b\x85\x40"),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD@");
}

TEST(WindowsSettings, PathsWithJapaneseFoldersGoIntoTheAnsiFileAndReadBackUnchanged) {
    SKIP_UNLESS_JAPANESE_CODE_PAGE();
    TempDir dir;
    const auto ini = dir.path() / std::string(kSettingsFileName);
    const std::string saveFolder = "D:\\測定データ\\表示ソフト\\";
    const std::string white = "C:\\VALTOREN\\基準\\白板①.csv";
    const std::string formula = "\\\\kensa01\\共有\\検量式～１.fcd";

    ProfileDocument doc;
    doc.set(kInfoSection, "DB_SAVE_FOLDER", saveFolder);
    doc.set(kInfoSection, "DB_WHITE_FILE", white);
    doc.set(kInfoSection, "DB_CALC_FILE", formula);
    doc.set(kDataSection, settingKey(26), "512");
    std::string error;
    ASSERT_TRUE(saveProfileFile(ini, doc, error)) << error;

    const std::string bytes = TempDir::read(utf8Of(ini));
    EXPECT_TRUE(contains(bytes, "DB_SAVE_FOLDER=D:\\" + kMeasureData + "\\" + kDisplay + kSoft + "\\\r\n"))
        << bytes;
    EXPECT_TRUE(contains(bytes, kWhitePlate + ".csv"));
    EXPECT_FALSE(contains(bytes, "\xE6\xB8\xAC"));  // no UTF-8 left in the file

    const ProfileFile back = loadProfileFile(ini);
    ASSERT_TRUE(back.exists);
    ASSERT_EQ(back.error, "");
    EXPECT_EQ(back.document.find(kInfoSection, "DB_SAVE_FOLDER"), saveFolder);
    EXPECT_EQ(back.document.find(kInfoSection, "DB_WHITE_FILE"), white);
    EXPECT_EQ(back.document.find(kInfoSection, "DB_CALC_FILE"), formula);
    EXPECT_EQ(readSettingValues(back.document)[26], "512");
}

TEST(WindowsSettings, AFileWrittenByHandInAnsiKeepsItsOtherBytesWhenOneKeyChanges) {
    SKIP_UNLESS_JAPANESE_CODE_PAGE();
    TempDir dir;
    const std::string comment =
        "; \x95\xdb\x91\xb6\x90\xe6\r\n";  // "; 保存先", as a Windows editor saves "ANSI"
    const std::string before = "[DB_INFO]\r\n" + comment + "DB_SAVE_FOLDER=C:\\" + kDisplay + "\\\r\n" +
                               "DB_DARK_FILE=C:\\" + kSoft +
                               "\\dark.csv\r\n[MENU]\r\nMENU01=" + kMeasureData + "\r\n";
    const std::string ini = dir.write("Language.ini", before);

    ProfileFile file = loadProfileFile(pathFromUtf8(ini));
    EXPECT_EQ(file.document.find(kInfoSection, "DB_SAVE_FOLDER"), "C:\\表示\\");
    EXPECT_EQ(file.document.find(kInfoSection, "DB_DARK_FILE"), "C:\\ソフト\\dark.csv");
    EXPECT_EQ(file.document.find("MENU", "MENU01"), "測定データ");

    file.document.set(kInfoSection, "DB_SAVE_FOLDER", "E:\\ソフト\\");
    std::string error;
    ASSERT_TRUE(saveProfileFile(pathFromUtf8(ini), file.document, error)) << error;
    std::string expected = before;
    expected.replace(expected.find("C:\\" + kDisplay + "\\"), 3 + kDisplay.size() + 1, "E:\\" + kSoft + "\\");
    EXPECT_EQ(TempDir::read(ini), expected);
}

TEST(WindowsSettings, AnsiTextThatIsNoCp932IsRefusedAndUnicodeFilesAreReadByTheirMark) {
    SKIP_UNLESS_JAPANESE_CODE_PAGE();
    const ProfileText ansi = decodeProfileText("[MENU]\r\nTITLE=" + kMeasureData + "\r\n");
    EXPECT_EQ(ansi.badLine, 0u);
    EXPECT_EQ(ansi.utf8, "[MENU]\r\nTITLE=測定データ\r\n");
    // 0x85 0x40 is no character of code page 932; a lead byte cut off by the line end neither.
    EXPECT_EQ(decodeProfileText("[MENU]\r\nTITLE=\x85\x40\r\n").badLine, 2u);
    EXPECT_EQ(decodeProfileText("[MENU]\r\n\r\nTITLE=\x95\r\n").badLine, 3u);

    const std::string text = "[MENU]\r\nTITLE=測定データ①\r\n";
    const ProfileText unicode = decodeProfileText(encodeProfileText(text, TextForm::Utf16LE));
    EXPECT_EQ(unicode.form, TextForm::Utf16LE);
    EXPECT_EQ(unicode.utf8, text);
    EXPECT_TRUE(cp932Available());
}

TEST(WindowsFolders, DefaultsAreTheStationsOwnAndTheSaveFolderCanBeMade) {
    const DefaultPaths paths = defaultPaths();
    EXPECT_EQ(paths.file, "C:\\");
    EXPECT_EQ(paths.saveFolder, "C:\\VALTOREN\\DATA\\");
    const FolderCheck check = ensureFolder(paths.saveFolder);
    EXPECT_NE(check, FolderCheck::Failed);
    EXPECT_TRUE(std::filesystem::is_directory(pathFromUtf8(paths.saveFolder)));
    EXPECT_EQ(joinFolder(paths.saveFolder, "S20240102030405.csv"), "C:\\VALTOREN\\DATA\\S20240102030405.csv");
    EXPECT_EQ(joinFolder("C:\\VALTOREN\\DATA", "C.csv"), "C:\\VALTOREN\\DATA\\C.csv");
    EXPECT_EQ(joinFolder("C:/VALTOREN/DATA/", "C.csv"), "C:/VALTOREN/DATA/C.csv");
}

TEST(WindowsFolders, NestedJapaneseSaveFoldersAreMadeAndAFileSetLandsInThem) {
    TempDir dir;
    const std::string folder = utf8Of(dir.path()) + "\\測定データ\\表示ソフト\\ライン１\\";
    EXPECT_EQ(ensureFolder(folder), FolderCheck::Created);
    EXPECT_EQ(ensureFolder(folder), FolderCheck::Exists);
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / u8"測定データ" / u8"表示ソフト" / u8"ライン１"));
    // 0x5C trail bytes never split a name: no folder "\x95" beside them.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()),
        1);

    FileSetWriter writer(diskFileSink(), folder, "20240102030405.csv");
    RowLead lead;
    lead.counter = 1;
    lead.cell2 = "試料ソ表";
    lead.letter = "A";
    lead.estimate = 12.345;
    ASSERT_TRUE(writer.appendResult(lead).empty());
    const std::string path = writer.path(DataFile::C);
    EXPECT_EQ(path, folder + "C20240102030405.csv");
    std::string bytes;
    ASSERT_FALSE(readWholeFile(path, bytes).has_value());
    EXPECT_TRUE(bytes.starts_with("1,\x8e\x8e\x97\xbf\x83\x5c\x95\x5c,A,12.35,")) << bytes;

    // A folder that cannot be made (a file stands in its way) is reported, not thrown.
    dir.write("file", "x");
    EXPECT_EQ(ensureFolder(utf8Of(dir.path()) + "\\file\\sub\\"), FolderCheck::Failed);
}

TEST(WindowsNumbers, FormsAndParsersIgnoreTheRuntimeLocale) {
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    int tried = 0;
    for (const char* name : {"German_Germany.1252", "French_France.1252", "Japanese_Japan.932"}) {
        if (!std::setlocale(LC_ALL, name)) continue;
        ++tried;
        EXPECT_EQ(formatGeneral(1234.5), "1234.5") << name;
        EXPECT_EQ(formatGeneral(1.5e-7), "1.5E-07") << name;
        EXPECT_EQ(formatFixed(-0.30103, 4), "-0.3010") << name;
        EXPECT_EQ(formatFixed(2.345, 2), "2.35") << name;
        EXPECT_EQ(parseDouble("1,234.5"), 1234.5) << name;
        EXPECT_EQ(parseDouble("1234,5"), 12345.0) << name;  // "," groups digits, never a decimal point
        EXPECT_EQ(parseInt32(" -42 "), -42) << name;
    }
    std::setlocale(LC_ALL, previous.c_str());
    if (tried == 0) GTEST_SKIP() << "the C runtime knows none of the locales tried";
}
