/*
 * Checks how ini text is parsed, looked up, edited and saved. Text goes in through parse, is
 * queried with get or find, changed with set, and judged by the bytes serialize gives back, so
 * layout and comments count as much as values. The file tests wrap that path in loadProfileFile
 * and saveProfileFile and carry the text form from one to the other. Each test builds its own
 * documents and temporary folder; only the constant kFile is shared, so the order of the tests
 * does not matter.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "settings/ProfileDocument.h"
#include "support/TempDir.h"

using namespace Lumedra;
using Lumedra::test::TempDir;

namespace {

// One awkward case per line: blanks around "=", quoted and half-quoted values, a repeated key in
// another case, and a repeated section. The read cases and the rewrite test both depend on these
// exact bytes, so an edit here has to be followed there.
const char* const kFile =
    "; station settings, edited by hand\r\n"
    "[Db_Data]\r\n"
    "  data000 =  12  \r\n"
    "DATA001=\"  quoted blanks  \"\r\n"
    "DATA002=\"\r\n"
    "DATA003=\"\"\r\n"
    "DATA004=a=b\r\n"
    "DATA005\r\n"
    "DATA006=first\r\n"
    "data006=second\r\n"
    "; DATA007=commented out\r\n"
    "[ OTHER ] trailing text\r\n"
    "DATA007=elsewhere\r\n"
    "[db_data]\r\n"
    "DATA008=in a second block of the same name\r\n";

struct ReadCase {
    const char* section;
    const char* key;
    const char* expected;
};

}  // namespace

TEST(ProfileRead, NamesIgnoreCaseAndValuesLoseBlanksAndOneQuotePair) {
    const ReadCase cases[] = {
        {"DB_DATA", "DATA000", "12"},
        {"db_data", "Data000", "12"},
        {"DB_DATA", "DATA001", "  quoted blanks  "},
        {"DB_DATA", "DATA002", "\""},
        {"DB_DATA", "DATA003", ""},
        {"DB_DATA", "DATA004", "a=b"},
        {"DB_DATA", "DATA005", ""},         // a key without "=" is present and empty
        {"DB_DATA", "DATA006", "first"},    // the first of a name counts
        {"DB_DATA", "DATA007", "default"},  // comments hold no keys
        {"OTHER", "DATA007", "elsewhere"},
        {"DB_DATA", "DATA008", "default"},  // only the first section of a name counts
        {"DB_DATA", "DATA099", "default"},
        {"MISSING", "DATA000", "default"},
    };
    ProfileDocument doc = ProfileDocument::parse(kFile);
    // The fallback "default" tells a key that is absent from one that is present but empty:
    // DATA005 must give "", DATA099 must give "default".
    for (const auto& c : cases)
        EXPECT_EQ(doc.get(c.section, c.key, "default"), c.expected) << c.section << "/" << c.key;
}

TEST(ProfileRead, ValuesAreCutTo1023Characters) {
    std::string ascii(2000, 'x');
    std::string wide;
    // Three bytes in UTF-8, so 1500 of them make 4500 bytes. A limit counted in bytes would stop
    // at 1023 of those and fail the size check below.
    for (int i = 0; i < 1500; ++i) wide += "あ";
    ProfileDocument doc = ProfileDocument::parse("[S]\nA=" + ascii + "\nB=" + wide + "\n");
    EXPECT_EQ(doc.get("S", "A", ""), std::string(1023, 'x'));
    std::string b = doc.get("S", "B", "");
    EXPECT_EQ(b.size(), 1023u * 3);  // whole characters, none split
    // The limit counts one place more than the characters returned: 5 gives four.
    EXPECT_EQ(doc.get("S", "A", "", 5), "xxxx");
    // The cut belongs to get alone; find hands out the value in its full length.
    EXPECT_EQ(doc.find("S", "A")->size(), 2000u);
}

TEST(ProfileRead, StrayContinuationBytesCountWithTheCharacterBeforeThem) {
    // The literal is split because a hex escape takes in all hex digits that follow, and "b" is
    // one. With a limit of 2, "a" and its two stray bytes are the first character and "b" the
    // second.
    EXPECT_EQ(cutToCharacters("a\x80\x80"
                              "bc",
                              2),
              "a\x80\x80"
              "b");
    // With no character before them, the leading stray bytes together count as the first one.
    EXPECT_EQ(cutToCharacters("\x80\x80x", 1), "\x80\x80");
    EXPECT_EQ(cutToCharacters("\xE3\x81x", 1), "\xE3\x81");  // a cut-off character is still one
}

TEST(ProfileRead, AnyBytesParseAndSerializeUnchanged) {
    // The seed is fixed so that a failing round comes back on the next run.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 50; ++round) {
        std::string bytes;
        for (int i = 0; i < 300; ++i) {
            int b = byte(rng);
            // Values below 40 become characters that matter to the syntax, which plain random
            // bytes would rarely hit: 12 gives index 2, "=". Index 9 is the literal's closing
            // zero, so zero bytes occur too. Values from 40 up go in as they are, valid UTF-8 or
            // not.
            bytes += static_cast<char>(b < 40 ? "[]=;\r\n \"A"[b % 10] : b);
        }
        ProfileDocument doc = ProfileDocument::parse(bytes);
        EXPECT_EQ(doc.serialize(), bytes);
        // The result is left open, since noise may happen to hold such a key; the call only has to
        // cope with the bytes.
        doc.get("A", "A", "");
        doc.set("A", "A", "1");
        EXPECT_EQ(doc.get("A", "A", ""), "1");
    }
    // A byte order mark ahead of "[" must not hide the first section.
    EXPECT_EQ(ProfileDocument::parse("\xEF\xBB\xBF[S]\nK=v").get("S", "K", ""), "v");
}

TEST(ProfileWrite, RewriteChangesOnlyTheKeysLine) {
    ProfileDocument doc = ProfileDocument::parse(kFile);
    // The caller's spelling finds the line, but the file's spelling stays: "data000" is kept here
    // and "DATA006" below. Only the first of the two DATA006 lines changes, because that is the
    // one get reads.
    doc.set("DB_DATA", "DATA000", "13");
    doc.set("db_data", "data006", "third");
    std::string expected = kFile;
    // 17 is the length of the old line with its blanks; the rewritten line drops them.
    expected.replace(expected.find("  data000 =  12  "), 17, "data000=13");
    expected.replace(expected.find("DATA006=first"), 13, "DATA006=third");
    EXPECT_EQ(doc.serialize(), expected);
}

TEST(ProfileWrite, NewKeyFollowsTheSectionsLastKeyAndNewSectionGoesLast) {
    ProfileDocument doc = ProfileDocument::parse(
        "[A]\n"
        "K1=1\n"
        "; about B\n"
        "\n"
        "[B]\n"
        "K2=2");
    // K3 has to land directly after K1, not at the end of the section's lines, or the comment
    // about B would be separated from its section.
    doc.set("a", "K3", "3");
    // The last line has no line break, so one must be added before K4 can follow.
    doc.set("B", "K4", "4");
    doc.set("C", "K5", "5");
    EXPECT_EQ(doc.serialize(),
              "[A]\n"
              "K1=1\n"
              "K3=3\n"
              "; about B\n"
              "\n"
              "[B]\n"
              "K2=2\n"
              "K4=4\n"
              "\n"
              "[C]\n"
              "K5=5\n");
}

TEST(ProfileWrite, EmptyDocumentGetsWindowsLineBreaks) {
    ProfileDocument doc;
    // There is no line whose break could be copied, hence \r\n; the document in the test above
    // keeps its \n. The first section gets no blank line before it, the second does.
    doc.set("DB_INFO", "DB_SAVE_FOLDER", "/data/");
    doc.set("DB_DATA", "DATA000", "0");
    EXPECT_EQ(doc.serialize(), "[DB_INFO]\r\nDB_SAVE_FOLDER=/data/\r\n\r\n[DB_DATA]\r\nDATA000=0\r\n");
}

TEST(ProfileWrite, EveryWrittenValueReadsBackTheSame) {
    // Reading strips outer blanks and one pair of quotes, so values that have them survive only if
    // writing protects them.
    const char* values[] = {"",           "plain", "  lead", "trail  ",
                            "\"quoted\"", "\"",    "a=b;c",  "パス\\フォルダ\\"};
    ProfileDocument doc;
    for (const char* v : values) {
        doc.set("S", "K", v);
        EXPECT_EQ(ProfileDocument::parse(doc.serialize()).get("S", "K", "?"), v) << v;
    }
    // A line break cannot live in a value: it must not open a line of its own.
    doc.set("S", "K", "x\r\nDATA026=99999");
    ProfileDocument back = ProfileDocument::parse(doc.serialize());
    // \r and \n each turn into one blank, which makes the two blanks here.
    EXPECT_EQ(back.get("S", "K", "?"), "x  DATA026=99999");
    EXPECT_EQ(back.get("S", "DATA026", "none"), "none");
}

TEST(ProfileFiles, MissingFileReadsEmptyAndUnreadableReportsError) {
    TempDir dir;
    // A missing file is a normal start, not a failure: no error, and lookups fall back to their
    // defaults.
    ProfileFile missing = loadProfileFile(dir.path() / "none.ini");
    EXPECT_FALSE(missing.exists);
    EXPECT_TRUE(missing.error.empty());
    EXPECT_EQ(missing.document.get("S", "K", "d"), "d");

    // A folder under the file's name is there but cannot be read as a file, which must be told
    // apart from a missing one.
    std::filesystem::create_directory(dir.path() / "folder.ini");
    ProfileFile folder = loadProfileFile(dir.path() / "folder.ini");
    EXPECT_TRUE(folder.exists);
    EXPECT_FALSE(folder.error.empty());
}

TEST(ProfileFiles, SaveReplacesTheWholeFileAndLeavesNothingBeside) {
    TempDir dir;
    std::string path = dir.write("Tavrilo.ini", "; keep me\n[S]\nK=old\n");
    ProfileFile file = loadProfileFile(path);
    file.document.set("S", "K", "new");
    std::string error;
    ASSERT_TRUE(saveProfileFile(path, file.document, error)) << error;
    EXPECT_EQ(TempDir::read(path), "; keep me\n[S]\nK=new\n");
    // Counts the folder's entries; a work file left behind by the save would make it 2.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(ProfileFiles, FailedSaveLeavesTheOldFileUntouched) {
    TempDir dir;
    std::string path = dir.write("Tavrilo.ini", "[S]\nK=old\n");
    // The place of the new file is taken, so it cannot be written.
    std::filesystem::create_directory(dir.path() / "Tavrilo.ini.new");
    ProfileDocument doc = ProfileDocument::parse("[S]\nK=new\n");
    std::string error;
    EXPECT_FALSE(saveProfileFile(path, doc, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(TempDir::read(path), "[S]\nK=old\n");

    EXPECT_FALSE(saveProfileFile(dir.path() / "no such folder" / "x.ini", doc, error));
}

TEST(ProfileFiles, AUtf16FileIsReadAndWrittenBackInItsOwnForm) {
    TempDir dir;
    const std::string text = "; 設定\r\n[DB_DATA]\r\nDATA026=512\r\n";
    const std::string path = dir.write("Tavrilo.ini", encodeProfileText(text, TextForm::Utf16LE));
    ProfileFile file = loadProfileFile(path);
    ASSERT_EQ(file.error, "");
    EXPECT_EQ(file.form, TextForm::Utf16LE);
    EXPECT_EQ(file.document.get("DB_DATA", "DATA026", "0"), "512");

    file.document.set("DB_DATA", "DATA011", "250");
    std::string error;
    // The document holds text without its encoding, so the form found on loading has to be handed
    // to the save.
    ASSERT_TRUE(saveProfileFile(path, file.document, error, file.form)) << error;
    EXPECT_EQ(TempDir::read(path),
              encodeProfileText("; 設定\r\n[DB_DATA]\r\nDATA026=512\r\nDATA011=250\r\n", TextForm::Utf16LE));
}

TEST(ProfileFiles, BytesThatAreNoTextAreAnErrorNamingTheLineNotAnEmptyFile) {
    TempDir dir;
    // FF and FE never occur in UTF-8, and they stand on the third line.
    const std::string path = dir.write("Tavrilo.ini", "[DB_DATA]\r\nDATA026=512\r\nDATA027=\xFF\xFE\r\n");
    const ProfileFile file = loadProfileFile(path);
    EXPECT_TRUE(file.exists);
    EXPECT_EQ(file.badLine, 3u);
    EXPECT_NE(file.error.find("3 行目"), std::string::npos) << file.error;
    // DATA026 is readable, yet it must not be handed out: a half-read file would pass for a
    // complete one.
    EXPECT_EQ(file.document.find("DB_DATA", "DATA026"), std::nullopt);
}
