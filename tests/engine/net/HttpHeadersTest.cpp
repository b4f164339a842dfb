/*
 * Checks a header list that keeps its fields in order, allows repeated names and compares names
 * without regard to case, together with the static checks on what a name or a value may hold.
 */
#include "engine/net/HttpHeaders.h"

#include <gtest/gtest.h>

using engine::HttpHeaders;

TEST(HttpHeaders, NamesMatchWhateverTheCaseAndSetReplacesEveryCopy) {
    HttpHeaders headers;
    headers.Add("Content-Range", "bytes 0-9/100");
    headers.Add("X-Other", "1");
    headers.Add("content-range", "bytes 10-19/100");
    EXPECT_EQ(headers.Get("CONTENT-RANGE"), "bytes 10-19/100");  // the later field wins
    EXPECT_EQ(headers.GetAll("Content-Range").size(), 2u);

    // Both earlier copies collapse into one field, whose place ahead of X-Other the front() check
    // below confirms.
    headers.Set("CONTENT-range", "bytes 0-0/1");
    EXPECT_EQ(headers.GetAll("content-range"), std::vector<std::string>{"bytes 0-0/1"});
    // The replacement keeps the first copy's place.
    EXPECT_EQ(headers.fields().front().second, "bytes 0-0/1");
    headers.Remove("x-OTHER");
    EXPECT_FALSE(headers.Contains("X-Other"));
    EXPECT_FALSE(headers.Get("Missing").has_value());
}

TEST(HttpHeaders, RefusesNamesAndValuesThatCouldSplitTheHeaderBlock) {
    struct Case {
        std::string name, value;
        bool valid;
    };
    // An empty value is valid but an empty name is not. The NUL row passes its length, since a
    // plain literal would end at the NUL and leave just "a".
    const Case cases[] = {
        {"X-AccessKey", "abcdefgh12345678", true},
        {"X-Empty", "", true},
        {"X-Injected", "a\r\nX-Evil: 1", false},
        {"X-Newline", "a\nb", false},
        {"X-Nul", std::string("a\0b", 3), false},
        {"Bad Name", "v", false},
        {"Bad:Name", "v", false},
        {"", "v", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HttpHeaders::IsValidName(c.name) && HttpHeaders::IsValidValue(c.value), c.valid) << c.name;
    }
}
