// The README's key tables are the command table's: a key added to one and not the
// other fails here. QT_UPDATE_README=1 writes the table's version into the README.
#include "tracker/key_reference.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

namespace {

// The two markers bound the generated region; each one ends with its newline, which counts as part
// of the marker.
const char kBegin[] = "<!-- key tables: from tracker/key_reference.cpp -->\n";
const char kEnd[] = "<!-- end of key tables -->\n";

TEST(KeyReferenceTest, ReadmeKeyTablesAreTheCommandTable) {
    const std::string path = std::string(QT_SOURCE_DIR) + "/README.md";
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    std::string readme((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t begin = readme.find(kBegin);
    const size_t end = readme.find(kEnd);
    ASSERT_NE(begin, std::string::npos) << "README lacks: " << kBegin;
    ASSERT_NE(end, std::string::npos) << "README lacks: " << kEnd;
    ASSERT_LT(begin, end);
    // sizeof counts the terminating null, so subtracting 1 gives the marker's length, and from is
    // the first character after the marker line.
    const size_t from = begin + sizeof kBegin - 1;
    const std::string tables = KeyTablesMarkdown();
    // Only the variable's presence is checked, so any value turns on the rewrite; the test then
    // returns without comparing.
    if (std::getenv("QT_UPDATE_README")) {
        readme.replace(from, end - from, tables);
        std::ofstream(path, std::ios::binary) << readme;
        return;
    }
    EXPECT_EQ(readme.substr(from, end - from), tables)
        << "run the test with QT_UPDATE_README=1 to write the table into the README";
}

TEST(KeyReferenceTest, EveryRowIsWholeAndNoKeyIsListedTwice) {
    std::set<std::string> keys;
    for (const KeyCommand& c : KeyCommands()) {
        EXPECT_TRUE(*c.key && *c.mode && *c.brief && *c.effect) << c.key;
        // Uniqueness is per key and mode pair, so the same key may appear once in each mode.
        EXPECT_TRUE(keys.insert(std::string(c.key) + " / " + c.mode).second) << c.key;
        // A "|" would split the README's table row.
        EXPECT_EQ(std::string(c.effect).find('|'), std::string::npos) << c.key;
        EXPECT_EQ(std::string(c.brief).find('|'), std::string::npos) << c.key;
    }
}

}  // namespace
