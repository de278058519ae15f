/*
 * Decides whether a typed display name is acceptable and builds the tagged form of a name.
 * check_name decodes the UTF-8 strictly into code points, normalises them through ICU as UTF-16,
 * and applies the length, character and mark rules to the normalised text before the spoof check.
 * The helpers convert between the three encodings and count on the strict decoding having come
 * first. A refusal comes back as a reason in the result, and the first rule broken is the one
 * reported.
 */
#include "server/player_names.hpp"

#include "server/secrets.hpp"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/uspoof.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace srv {
namespace {

// Decodes one code point at `i`, advancing it; -1 for a malformed sequence.
long next_code_point(std::string_view s, std::size_t& i) {
    // Plain char may be signed, so bytes from 0x80 up are made unsigned before they are compared
    // and masked.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    int extra = 0;
    long cp = 0;
    long min = 0;
    if (b0 < 0x80) { ++i; return b0; }
    // The lead byte gives the number of continuation bytes and the top bits of the value; min is
    // the smallest value that needs this length. C0 80 decodes to 0, below 0x80, and is refused
    // below as overlong.
    if ((b0 & 0xE0) == 0xC0) { extra = 1; cp = b0 & 0x1F; min = 0x80; }
    else if ((b0 & 0xF0) == 0xE0) { extra = 2; cp = b0 & 0x0F; min = 0x800; }
    else if ((b0 & 0xF8) == 0xF0) { extra = 3; cp = b0 & 0x07; min = 0x10000; }
    else return -1;
    // The last continuation byte sits at i + extra, so a sequence cut off by the end of the text
    // is refused before it is read.
    if (i + extra >= s.size()) return -1;
    for (int k = 1; k <= extra; ++k) {
        const unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) return -1;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
    i += extra + 1;
    return cp;
}

std::vector<UChar32> code_points(std::string_view s) {
    std::vector<UChar32> out;
    for (std::size_t i = 0; i < s.size();) {
        const long cp = next_code_point(s, i);
        // Empty stands for malformed, which is unambiguous only because check_name turns away an
        // empty name first.
        if (cp < 0) return {};
        out.push_back(static_cast<UChar32>(cp));
    }
    return out;
}

std::u16string utf16(const std::vector<UChar32>& cps) {
    std::u16string out;
    for (UChar32 c : cps) {
        if (U_IS_BMP(c)) {
            out.push_back(static_cast<char16_t>(c));
        } else {
            // Above U+FFFF a code point takes two units: U+1F600 becomes D83D DE00.
            out.push_back(static_cast<char16_t>(U16_LEAD(c)));
            out.push_back(static_cast<char16_t>(U16_TRAIL(c)));
        }
    }
    return out;
}

std::vector<UChar32> from_utf16(const std::u16string& s) {
    std::vector<UChar32> out;
    for (int32_t i = 0; i < static_cast<int32_t>(s.size());) {
        UChar32 c;
        // The macro moves i on by one unit, or two for a surrogate pair, so the loop has no step
        // of its own.
        U16_NEXT(s.data(), i, static_cast<int32_t>(s.size()), c);
        out.push_back(c);
    }
    return out;
}

// Does no range checks, as its input comes from text already decoded strictly. U+00E9 becomes C3
// A9.
std::string utf8(const std::vector<UChar32>& cps) {
    std::string out;
    for (UChar32 c : cps) {
        const auto u = static_cast<unsigned>(c);
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else if (u < 0x10000) {
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (u >> 18));
            out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}

bool is_mark(UChar32 c) { return (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0; }

// Why one code point may not be in a name; empty when it may.
std::string_view refused_code_point(UChar32 c) {
    if (c == '#') return "the name may not contain '#'";
    const int8_t type = u_charType(c);
    switch (type) {
    case U_CONTROL_CHAR: case U_LINE_SEPARATOR: case U_PARAGRAPH_SEPARATOR:
        return "the name has a control character";
    // This category includes the zero-width joiner U+200D, so emoji built with it are refused too.
    case U_FORMAT_CHAR: return "the name has an invisible or direction-changing character";
    case U_SURROGATE: case U_PRIVATE_USE_CHAR: case U_UNASSIGNED:
        return "the name has a character that is not assigned for text";
    case U_SPACE_SEPARATOR:
        return c == ' ' ? std::string_view{} : "the name has a space other than the plain space";
    default: break;
    }
    // Catches ignorable characters whose category passed the switch, such as the Hangul filler
    // U+3164, which counts as a letter. U+FE0F is ignorable as well and needs its exemption.
    if (c != 0xFE0F && u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT))
        return "the name has an invisible character";
    return {};
}

struct spoof_deleter {
    void operator()(USpoofChecker* s) const { uspoof_close(s); }
};

// Mixed scripts that can pass for another name, and mixed digit systems.
bool spoofable(const std::u16string& text) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<USpoofChecker, spoof_deleter> checker(uspoof_open(&status));
    if (U_FAILURE(status)) return true;  // refused rather than let through unchecked
    uspoof_setChecks(checker.get(), USPOOF_RESTRICTION_LEVEL | USPOOF_INVISIBLE | USPOOF_MIXED_NUMBERS, &status);
    uspoof_setRestrictionLevel(checker.get(), USPOOF_MODERATELY_RESTRICTIVE);
    const int32_t found = uspoof_check(checker.get(), text.data(), static_cast<int32_t>(text.size()), nullptr, &status);
    // uspoof_check returns a bit for each failed check, so 0 means none failed; an error in any
    // call above also refuses the name.
    return U_FAILURE(status) || found != 0;
}

} // namespace

checked_name check_name(std::string_view name) {
    if (name.empty()) return {{}, "the name is empty"};
    const std::vector<UChar32> typed = code_points(name);
    if (typed.empty()) return {{}, "the name is not valid UTF-8"};
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
    const std::u16string in = utf16(typed);
    // NFC can lengthen UTF-16 text up to three times. A buffer too small would set an error status
    // and refuse the name.
    std::u16string out(in.size() * 3 + 8, u'\0');
    const int32_t length = U_SUCCESS(status) ? unorm2_normalize(nfc, in.data(), static_cast<int32_t>(in.size()),
                                                                out.data(), static_cast<int32_t>(out.size()), &status)
                                             : 0;
    if (U_FAILURE(status)) return {{}, "the name cannot be normalised"};
    out.resize(static_cast<std::size_t>(length));
    const std::vector<UChar32> cps = from_utf16(out);
    // Counted after composition, so an e followed by U+0301 is one character here, not two.
    if (cps.size() > max_name_chars) return {{}, "the name is longer than 16 characters"};
    bool blank = true;
    for (std::size_t i = 0; i < cps.size(); ++i) {
        if (const auto why = refused_code_point(cps[i]); !why.empty()) return {{}, std::string(why)};
        blank = blank && cps[i] == ' ';
    }
    if (blank) return {{}, "the name is blank"};
    // front() needs a non-empty vector; an empty one would have left blank true and returned
    // above.
    if (is_mark(cps.front())) return {{}, "the name starts with a combining mark"};
    // Only neighbouring marks are compared, so doubled letters pass.
    for (std::size_t i = 1; i < cps.size(); ++i)
        if (cps[i] == cps[i - 1] && is_mark(cps[i])) return {{}, "the name repeats a combining mark"};
    if (spoofable(out)) return {{}, "the name mixes scripts or digits in a way that can pass for another name"};
    // Returns the normalised text, which may differ in bytes from what was typed.
    return {utf8(cps), {}};
}

std::string tagged_name(std::string_view base, unsigned tag) {
    char digits[8];
    // The remainder keeps the tag to four digits, so 12345 gives #2345; with the '#' and the
    // terminator that is 6 of the 8 bytes.
    std::snprintf(digits, sizeof digits, "#%04u", tag % 10000);
    return std::string(base) + digits;
}

unsigned random_tag() { return random_below(10000); }

} // namespace srv
