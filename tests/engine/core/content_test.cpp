/*
 * Checks how JSON fields and files report problems: a Fields reader keeps its first error, which
 * names the file and field, and skips reads after it, while an unreadable file is reported by its
 * path.
 */
#include "engine/core/content.h"

#include <gtest/gtest.h>

namespace {

TEST(ContentTest, FieldErrorsNameFileAndField) {
    const auto doc = nlohmann::json::parse(R"({"a": 1, "b": "x", "inner": {"c": true}, "list": [1]})");
    engine::content::Fields f("thing.json", doc);
    int a = 0;
    float b = 0;
    EXPECT_TRUE(f.Int("a", a));
    EXPECT_EQ(a, 1);
    EXPECT_FALSE(f.Float("b", b));
    EXPECT_EQ(f.error(), "thing.json: field 'b': expected a number");
    EXPECT_FALSE(f.Int("a", a)) << "reads after the first problem are skipped";

    engine::content::Fields g("thing.json", doc);
    // The child reader collects its own error under the path 'inner'; g learns of it only through
    // Merge.
    auto inner = g.Child(*g.Object("inner"), "inner");
    std::string missing;
    EXPECT_FALSE(inner.String("name", missing));
    g.Merge(inner);
    EXPECT_EQ(g.error(), "thing.json: field 'inner.name': missing (expected a text)");

    engine::content::Fields opt("thing.json", doc);
    int untouched = 7;
    // The last argument makes the field optional: false then means absent, with no error and the
    // value left alone.
    EXPECT_FALSE(opt.Int("nope", untouched, false));
    EXPECT_TRUE(opt.ok());
    EXPECT_EQ(untouched, 7);
}

TEST(ContentTest, MissingAndBrokenFilesReportTheirName) {
    nlohmann::json doc;
    std::string error;
    EXPECT_FALSE(engine::content::ReadJson("no/such/file.json", doc, error));
    EXPECT_EQ(error, "no/such/file.json: cannot open the file");
}

}  // namespace
