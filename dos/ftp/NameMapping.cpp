// translate and nmap, and the rewriting of names they set up.
#include "NameMapping.h"

#include "Control.h"
#include "Shell.h"

#include <cctype>
#include <cstdio>
#include <vector>

namespace dosftp {

// Rewrites file names in two independent ways, each with its own pair of strings kept here:
// character by character, or by cutting the name into numbered tokens and building a new one from
// them. In the second, matchTokens fills an array of tokens by the in-pattern, then expand walks
// the out-pattern and puts them in. The commands store the strings and set the on flags; the
// rewriting functions do not look at the flags, so that test is left to the caller.
int ftp_translate_on = 0;
int ftp_map_on = 0;
std::string ftp_translate_in, ftp_translate_out;
std::string ftp_map_in, ftp_map_out;

namespace {

constexpr int kTokens = 10;   // $1 to $9; 0 is the whole name

struct Token {
    bool found = false;
    std::string text;
};

// Zero is left out, so "$0" in an in-pattern is plain text to match, while expand reads it as the
// whole name.
bool isTokenDigit(char c) { return c >= '1' && c <= '9'; }

// The tokens of the name as the in-pattern cuts it. Matching stops at the first
// character that does not fit; the tokens taken until then stay.
void matchTokens(const std::string& name, const std::string& pattern, Token* tokens)
{
    // p runs over the pattern and n over the name. With "$1.$2", "prog.c" gives $1 "prog" and $2
    // "c"; "readme" has no ".", so $1 takes all of it and $2 stays not found.
    size_t p = 0, n = 0;
    while (p < pattern.size() && n < name.size()) {
        char c = pattern[p];
        if (c == '\\') {
            if (p + 1 >= pattern.size() || pattern[p + 1] != name[n])
                return;
            p += 2;
            ++n;
            continue;
        }
        if (c == '$' && p + 1 < pattern.size() && isTokenDigit(pattern[p + 1])) {
            Token& token = tokens[pattern[p + 1] - '0'];
            bool bounded = p + 2 < pattern.size();
            char follow = bounded ? pattern[p + 2] : '\0';
            // The name is already at the character that ends the token, so the token counts as not
            // found: ".profile" under "$1.$2" leaves $1 unset and gives $2 "profile".
            if (bounded && name[n] == follow) {
                token = Token();
                p += 3;
                ++n;
                continue;
            }
            size_t end = bounded ? name.find(follow, n) : std::string::npos;
            if (end == std::string::npos)
                end = name.size();
            token.found = true;
            token.text = name.substr(n, end - n);
            // Step over the token and, when there is one, the character that ends it, in both
            // strings.
            p += bounded ? 3 : 2;
            n = end < name.size() ? end + 1 : end;
            continue;
        }
        if (c != name[n])
            return;
        ++p;
        ++n;
    }
}

// The index of the "]" that closes the "[" at open, or npos.
size_t closingBracket(const std::string& pattern, size_t open)
{
    for (size_t i = open + 1; i < pattern.size(); ++i) {
        // An escaped character is skipped, so "\]" does not close the bracket.
        if (pattern[i] == '\\')
            ++i;
        else if (pattern[i] == ']')
            return i;
    }
    return std::string::npos;
}

std::vector<std::string> alternatives(const std::string& list)
{
    // Starts with one empty entry, so an empty list still gives one alternative, and "a," gives
    // "a" and an empty one.
    std::vector<std::string> out(1);
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i] == '\\' && i + 1 < list.size()) {
            out.back() += list.substr(i, 2);   // the escape stays for the expansion
            ++i;
        } else if (list[i] == ',') {
            out.emplace_back();
        } else {
            out.back() += list[i];
        }
    }
    return out;
}

// The out-pattern with the tokens put in; false for an unbalanced bracket. Stops early
// once the result is too long to be used.
bool expand(const std::string& pattern, const std::string& name, const Token* tokens, bool brackets,
            std::string* out)
{
    for (size_t i = 0; i < pattern.size() && out->size() <= kMaxMappedName; ++i) {
        char c = pattern[i];
        if (c == '\\') {
            if (i + 1 < pattern.size())
                *out += pattern[++i];
        } else if (c == '$' && i + 1 < pattern.size() && std::isdigit((unsigned char)pattern[i + 1])) {
            int t = pattern[++i] - '0';
            if (t == 0)
                *out += name;
            else if (tokens[t].found)
                *out += tokens[t].text;
        } else if (c == '[' && brackets) {
            size_t close = closingBracket(pattern, i);
            if (close == std::string::npos)
                return false;
            for (const std::string& alt : alternatives(pattern.substr(i + 1, close - i - 1))) {
                // Only an alternative that is exactly one token can be passed over. With patterns
                // "$1.$2" and "$1.[$2,txt]", "readme" has no $2 and becomes "readme.txt"; an
                // alternative "$2x" would be taken even with $2 unset.
                bool single = alt.size() == 2 && alt[0] == '$' && isTokenDigit(alt[1]);
                if (single && !tokens[alt[1] - '0'].found)
                    continue;
                // Brackets do not nest: inside an alternative "[" is copied as it stands, so this
                // call cannot fail and its result is not needed.
                expand(alt, name, tokens, false, out);
                break;
            }
            i = close;
        } else {
            *out += c;
        }
    }
    return true;
}

}  // namespace

std::string ftp_translate_name(const std::string& name, const std::string& in, const std::string& out)
{
    // The first match in the in-set wins. With the sets "abc" and "xy", "cab" becomes "xy": c has
    // no counterpart and is dropped.
    std::string result;
    for (char c : name) {
        size_t at = std::string::npos;
        for (size_t i = 0; i < in.size(); ++i) {
            if (std::tolower((unsigned char)in[i]) == std::tolower((unsigned char)c)) {
                at = i;
                break;
            }
        }
        if (at == std::string::npos)
            result += c;
        else if (at < out.size())
            result += out[at];
    }
    return result;
}

std::string ftp_translate_name(const std::string& name)
{
    return ftp_translate_name(name, ftp_translate_in, ftp_translate_out);
}

std::string ftp_map_name(const std::string& name, const std::string& in, const std::string& out)
{
    Token tokens[kTokens];
    matchTokens(name, in, tokens);
    std::string result;
    if (!expand(out, name, tokens, true, &result)) {
        std::printf("nmap: unbalanced brackets\n");
        return name;
    }
    // Names from the server come through here: an overlong result is not cut into
    // some other name, it is not used at all.
    if (result.empty() || result.size() > kMaxMappedName)
        return name;
    return result;
}

std::string ftp_map_name(const std::string& name) { return ftp_map_name(name, ftp_map_in, ftp_map_out); }

int16_t ftpcmd_translate(int argc, char** argv)
{
    if (argc < 2) {
        ftp_translate_on = 0;
        std::printf("Character translation in file names disabled.\n");
        ftp_cmd_status = 0;
        return 0;
    }
    ftp_translate_on = 1;
    ftp_translate_in = std::string(argv[1]).substr(0, kTranslateSet);
    // With one set only, the out-set is empty and every character of the in-set is removed from
    // names.
    ftp_translate_out = argc > 2 ? std::string(argv[2]).substr(0, kTranslateSet) : std::string();
    return 0;
}

int16_t ftpcmd_nmap(int argc, char** argv)
{
    if (argc < 2) {
        ftp_map_on = 0;
        std::printf("File name mapping mechanism disabled.\n");
        ftp_cmd_status = 0;
        return 0;
    }
    ftp_map_in = argv[1];
    std::string out = argc > 2 ? argv[2] : ftp_ask_word("outpattern:");
    if (out.empty())
        return 0;   // the old out-pattern and state stay
    ftp_map_out = out;
    ftp_map_on = 1;
    return 0;
}

void ftp_mapping_reset()
{
    ftp_translate_on = ftp_map_on = 0;
    ftp_translate_in.clear();
    ftp_translate_out.clear();
    ftp_map_in.clear();
    ftp_map_out.clear();
}

}  // namespace dosftp
