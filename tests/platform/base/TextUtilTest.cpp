// TextUtil: each helper over a table of cases, including the edges where the copies it replaced differed
// (which characters count as space, whether empty pieces stay, which characters stay unescaped).
#include "platform/base/TextUtil.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace slg::platform {
namespace {

using namespace std::string_view_literals;

// Runs tables of inputs through the text helpers: trimming by a character set or by Unicode white
// space, splitting, percent encoding and decoding, and ASCII case. A row often holds the expected
// results of related helpers side by side, so that one input shows where they differ, and
// SCOPED_TRACE names the row that failed. Rows with a NUL byte use the sv suffix, because a
// string_view made from a plain literal would end at the first NUL.
struct TrimCase {
    std::string_view text;
    std::string_view characters;
    std::string_view left, right, both;
};

TEST(TextUtilTest, TrimRemovesOnlyTheGivenCharactersAtEachEnd) {
    // Text made up only of dropped characters comes out empty from all three helpers, and an empty
    // character set trims nothing.
    const TrimCase cases[] = {
        {"", kAsciiSpace, "", "", ""},
        {" \t\n\v\f\r", kAsciiSpace, "", "", ""},
        {" a b ", kAsciiSpace, "a b ", " a b", "a b"},
        {"\v\fx\r\n", kAsciiSpace, "x\r\n", "\v\fx", "x"},
        // Bytes above 0x7F are never space, whatever the locale says about them.
        {"\xA0x\x85", kAsciiSpace, "\xA0x\x85", "\xA0x\x85", "\xA0x\x85"},
        // Only the blank: tabs stay (a Range header's trim).
        {" \tx\t ", " ", "\tx\t ", " \tx\t", "\tx\t"},
        // The NUL byte as the character to drop.
        {"\0\0a\0b\0"sv, "\0"sv, "a\0b\0"sv, "\0\0a\0b"sv, "a\0b"sv},
        {"abc", "", "abc", "abc", "abc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(TrimLeft(c.text, c.characters), c.left);
        EXPECT_EQ(TrimRight(c.text, c.characters), c.right);
        EXPECT_EQ(Trim(c.text, c.characters), c.both);
    }
}

TEST(TextUtilTest, TrimDefaultsToAsciiSpaceAndPointsIntoItsArgument) {
    const std::string text = "\t value \n";
    const std::string_view trimmed = Trim(text);
    EXPECT_EQ(trimmed, "value");
    // The tab and the blank in front are dropped, so the view has to start at index 2 of text
    // itself. No copy is made, which means that text must outlive trimmed.
    EXPECT_EQ(trimmed.data(), text.data() + 2);
}

TEST(TextUtilTest, AnHttpHeaderTrimDropsLineEndsOnlyAtTheEnd) {
    // A header line's value: blanks and tabs before, blanks, tabs and the line end after.
    EXPECT_EQ(TrimRight(TrimLeft(" \tgzip \r\n", " \t"), " \t\r\n"), "gzip");
    // The left-hand set has no line ends, so TrimLeft stops at the leading '\r' and the value
    // keeps it.
    EXPECT_EQ(TrimRight(TrimLeft("\r\ngzip", " \t"), " \t\r\n"), "\r\ngzip");
    // TrimLeft drops the blank and leaves "\r", which the right-hand set then removes, so a blank
    // value ends up empty.
    EXPECT_EQ(TrimRight(TrimLeft(" \r", " \t"), " \t\r"), "");
}

TEST(TextUtilTest, TrimUnicodeSpaceDropsAsciiAndUnicodeSpaces) {
    // Spaces have to be recognised as whole UTF-8 sequences. U+200B and U+2028 both begin with E2
    // 80 and only the third byte tells them apart, so the cut-off pair E2 80 must not count as a
    // space.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""},
        {" \t\r\nx\v\f", "x"},
        {"\xC2\xA0x\xC2\xA0", "x"},                                // U+00A0 no-break space
        {"\xE3\x80\x80\xE4\xB8\xAD\xE3\x80\x80", "\xE4\xB8\xAD"},  // U+3000 around a CJK character
        {"\xE2\x80\x8Bx", "\xE2\x80\x8Bx"},  // U+200B zero-width space is not white space
        {"\xC2\x85x\xE2\x80\xA8", "x"},      // U+0085 and U+2028
        {"x\x80", "x\x80"},                  // a stray continuation byte stays
        {"\xE2\x80", "\xE2\x80"},            // a cut-off sequence stays
    };
    for (const auto& [text, trimmed] : cases) {
        SCOPED_TRACE(std::string(text));
        EXPECT_EQ(TrimUnicodeSpace(text), trimmed);
    }
}

struct SplitCase {
    std::string_view text;
    std::string_view separator;
    // Keep gives one piece more than there are separators: ".1..2." has four dots and yields five
    // pieces, and empty text yields one empty piece. Drop can yield no pieces at all.
    EmptyPieces empty;
    std::vector<std::string_view> pieces;
};

TEST(TextUtilTest, SplitKeepsOrDropsEmptyPieces) {
    const SplitCase cases[] = {
        {"", ".", EmptyPieces::Keep, {""}},
        {"", ".", EmptyPieces::Drop, {}},
        {"1.2.3", ".", EmptyPieces::Keep, {"1", "2", "3"}},
        {".1..2.", ".", EmptyPieces::Keep, {"", "1", "", "2", ""}},
        {".1..2.", ".", EmptyPieces::Drop, {"1", "2"}},
        {"abc", ";", EmptyPieces::Keep, {"abc"}},
        {";", ";", EmptyPieces::Keep, {"", ""}},
        {";", ";", EmptyPieces::Drop, {}},
        // A two-byte separator: a lone '\r' or '\n' is part of a piece.
        {"a\r\nb\nc\r\n\r\nd\r\n", "\r\n", EmptyPieces::Drop, {"a", "b\nc", "d"}},
        {"a\r\nb\nc\r\n\r\nd\r\n", "\r\n", EmptyPieces::Keep, {"a", "b\nc", "", "d", ""}},
        {"a\r\r\nb", "\r\n", EmptyPieces::Keep, {"a\r", "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(Split(c.text, c.separator, c.empty), c.pieces);
        const std::vector<std::string> copies = SplitStrings(c.text, c.separator, c.empty);
        // Compared as views because pieces holds views; copies owns the characters they point into
        // and stays alive through the check.
        EXPECT_EQ(std::vector<std::string_view>(copies.begin(), copies.end()), c.pieces);
        // The overloads that take a char can express only a one-byte separator, so the CR LF rows
        // pass them by. For the other rows they have to agree with the string_view form.
        if (c.separator.size() == 1) {
            EXPECT_EQ(Split(c.text, c.separator[0], c.empty), c.pieces);
            EXPECT_EQ(SplitStrings(c.text, c.separator[0], c.empty), copies);
        }
    }
}

TEST(TextUtilTest, SplitDefaultsToKeepingEmptyPieces) {
    EXPECT_EQ(Split("a,,b", ','), (std::vector<std::string_view>{"a", "", "b"}));
    EXPECT_EQ(SplitStrings("a,,b", ','), (std::vector<std::string>{"a", "", "b"}));
}

TEST(TextUtilTest, PercentEncodingKeepsEachSetAndWritesUpperCaseHex) {
    struct Case {
        std::string_view text;
        // The URI form keeps reserved characters such as '/', '?' and '&', while the form
        // encodings escape them. The two form results differ only in the blank, "a+b" against
        // "a%20b"; a real plus sign becomes %2B in both, so it cannot be mistaken for a blank.
        std::string_view uri, formPlus, form20;
    };
    // The percent sign is escaped by all three encoders, so encoding text twice changes it again:
    // a blank becomes "%20" and then "%2520".
    const Case cases[] = {
        {"", "", "", ""},
        {"AZaz09", "AZaz09", "AZaz09", "AZaz09"},
        {"-._*", "-._*", "-._*", "-._*"},
        {"~", "~", "%7E", "%7E"},
        {"a b", "a%20b", "a+b", "a%20b"},
        {":/?#[]@", ":/?#[]@", "%3A%2F%3F%23%5B%5D%40", "%3A%2F%3F%23%5B%5D%40"},
        {"!$&'()+,;=", "!$&'()+,;=", "%21%24%26%27%28%29%2B%2C%3B%3D", "%21%24%26%27%28%29%2B%2C%3B%3D"},
        {"%\"<>\\^`{|}", "%25%22%3C%3E%5C%5E%60%7B%7C%7D", "%25%22%3C%3E%5C%5E%60%7B%7C%7D",
         "%25%22%3C%3E%5C%5E%60%7B%7C%7D"},
        {"\n\x7F", "%0A%7F", "%0A%7F", "%0A%7F"},
        {"\xE4\xB8\xAD", "%E4%B8%AD", "%E4%B8%AD", "%E4%B8%AD"},
        {"\0"sv, "%00", "%00", "%00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(PercentEncodeUri(c.text), c.uri);
        EXPECT_EQ(PercentEncodeForm(c.text, FormSpace::Plus), c.formPlus);
        EXPECT_EQ(PercentEncodeForm(c.text, FormSpace::Percent20), c.form20);
    }
}

TEST(TextUtilTest, PercentDecodingLenientAndStrict) {
    struct Case {
        std::string_view text;
        // The form decoder reads '+' as a blank and copies a broken escape as it stands. In "%%41"
        // the first percent sign stays and the "%41" after it still decodes, which gives "%A".
        std::string_view form;
        // The strict decoder leaves '+' alone, and one broken escape makes the whole result
        // nullopt. That is distinct from empty text, which decodes successfully to an empty
        // string.
        std::optional<std::string_view> strict;
    };
    const Case cases[] = {
        {"", "", ""},
        {"a%20b", "a b", "a b"},
        {"%e4%B8%Ad", "\xE4\xB8\xAD", "\xE4\xB8\xAD"},
        {"a+b", "a b", "a+b"},
        {"%", "%", std::nullopt},
        {"%4", "%4", std::nullopt},
        {"x%41", "xA", "xA"},
        {"%4G1", "%4G1", std::nullopt},
        {"%%41", "%A", std::nullopt},
        {"%00", "\0"sv, "\0"sv},
        {"%2B", "+", "+"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(PercentDecodeForm(c.text), c.form);
        const auto strict = PercentDecodeStrict(c.text);
        // Once both optionals are known to agree, testing strict alone is enough to dereference
        // the two of them.
        ASSERT_EQ(strict.has_value(), c.strict.has_value());
        if (strict) {
            EXPECT_EQ(*strict, *c.strict);
        }
    }
}

TEST(TextUtilTest, AsciiCaseChangesOnlyAsciiLetters) {
    EXPECT_EQ(ToLowerAscii("Hero_ABC-09 \xC3\x84\xE4\xB8\xAD"), "hero_abc-09 \xC3\x84\xE4\xB8\xAD");
    // '@' and '[' are the neighbours of 'A' and 'Z' in ASCII, so a range check that is off by one
    // at either end would change them.
    EXPECT_EQ(ToLowerAscii('@'), '@');
    EXPECT_EQ(ToLowerAscii('['), '[');
    const std::tuple<std::string_view, std::string_view, bool> cases[] = {
        {"", "", true},
        {"TRUE", "true", true},
        {"Content-Length", "content-length", true},
        {"true", "true ", false},
        {"@", "`", false},  // 0x40 and 0x60 differ by the case bit but are not letters
        {"[", "{", false},
        {"\xC3\x84", "\xC3\xA4", false},  // Ä and ä: not ASCII
    };
    for (const auto& [a, b, equal] : cases) {
        SCOPED_TRACE(std::string(a) + " / " + std::string(b));
        EXPECT_EQ(EqualsIgnoreAsciiCase(a, b), equal);
        // The swapped call checks that the answer does not depend on the order of the arguments.
        EXPECT_EQ(EqualsIgnoreAsciiCase(b, a), equal);
    }
}

}  // namespace
}  // namespace slg::platform
