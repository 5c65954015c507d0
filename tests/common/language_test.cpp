/*
 * Looks up records by an integer language index, once with null for a miss and once with the first
 * record as the fallback. Both lookups run on the same three-entry list, with indices below,
 * inside and beyond it.
 */
#include "common/language.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

struct Record {
    std::string greeting;
};

const std::vector<Record> kRecords{{"hola"}, {"hello"}, {"bonjour"}};

TEST(Language, RecordFor) {
    struct Case {
        int language;
        const char* expected;  // nullptr: no record
    } cases[] = {{0, "hola"}, {1, "hello"}, {2, "bonjour"}, {3, nullptr}, {-1, nullptr}, {INT_MAX, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        const Record* r = recordFor(kRecords, c.language);
        if (c.expected) {
            // ASSERT leaves the test here on null, because the next lines dereference r.
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r->greeting, c.expected);
            EXPECT_EQ(r, &kRecords[static_cast<size_t>(c.language)]);  // no copy
        } else {
            EXPECT_EQ(r, nullptr);
        }
    }
    // Index 0 is a miss too when the list is empty.
    EXPECT_EQ(recordFor(std::vector<Record>{}, 0), nullptr);
}

TEST(Language, RecordOrFirst) {
    struct Case {
        int language;
        const char* expected;
    } cases[] = {{0, "hola"}, {2, "bonjour"}, {3, "hola"}, {-1, "hola"}, {INT_MIN, "hola"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // A negative index has to be caught before it becomes an unsigned subscript.
        EXPECT_EQ(recordOrFirst(kRecords, c.language).greeting, c.expected);
    }
}

}  // namespace
