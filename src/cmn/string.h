#pragma once
// Token and value services shared by every keyword module: cursors, item
// splitting, numbers with scale suffixes and NA, bounded texts, reserved words.
#include <cstddef>
#include <functional>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>

// printf arguments for a string_view printed with "%.*s".
#define SV_ARG(sv) static_cast<int>((sv).size()), (sv).data()

inline bool CMN_IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// A set of names searched by view, without building a text for each lookup.
struct CMN_NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};
using CMN_NAME_SET = std::unordered_set<std::string, CMN_NameHash, std::equal_to<>>;

bool CMN_EqualNoCase(std::string_view a, std::string_view b);
// Equal in the first n characters ignoring case, or, when either text is
// shorter than n, equal as a whole ignoring case.
bool CMN_EqualNoCaseN(std::string_view a, std::string_view b, size_t n);
// A keyword text against a table name: blanks in the keyword count as underscores.
bool CMN_KeywordEquals(std::string_view szTableName, std::string_view szKeyword);

// Cursor moves. A run of white space is skipped to its end, however long.
const char* CMN_SkipBlanks(const char* p);
const char* CMN_SkipToken(const char* p);
std::string_view CMN_SkipBlanks(std::string_view text);
std::string_view CMN_SkipToken(std::string_view text);
// Moves past the first ']' and the white space after it; 0 (and an empty
// rest) when there is no ']'.
int CMN_SkipKeyword(std::string_view& text);
std::string_view CMN_TrimRight(std::string_view text);

// The items of a line, as views into the text that was split. A line of 1023
// characters holds at most 512 items, so every item of any line can be kept.
constexpr unsigned CMN_MAX_ITEMS = 512;
// Room for the items of the longest line. The slots are left unset until a
// split writes them: a split sets every slot up to the number it keeps, so a
// table row does not pay for clearing room it never uses.
class ITEM_SLOTS {
   public:
    ITEM_SLOTS() {}
    std::string_view& operator[](unsigned i) {
        return *std::launder(reinterpret_cast<std::string_view*>(aStorage + i * kSize));
    }
    const std::string_view& operator[](unsigned i) const {
        return *std::launder(reinterpret_cast<const std::string_view*>(aStorage + i * kSize));
    }
    void Set(unsigned i, std::string_view item) {
        new (aStorage + i * kSize) std::string_view(item);
    }

   private:
    static constexpr size_t kSize = sizeof(std::string_view);
    alignas(std::string_view) unsigned char aStorage[CMN_MAX_ITEMS * kSize];
};

struct ITEMS {
    unsigned uiMax = 0;    // the most items to keep
    unsigned uiKept = 0;   // items kept, at most uiMax
    unsigned uiFound = 0;  // all items on the line, kept or not
    ITEM_SLOTS aItems;     // uiMax slots set by the last split

    // The item at index i, or nullptr when the line has no such kept item.
    const std::string_view* Get(unsigned i) const { return i < uiKept ? &aItems[i] : nullptr; }
};

// Items end at white space, at the end of the text or at the delimiter; a
// delimiter that starts an item is an item by itself. At most uiMax items are
// kept (no more than CMN_MAX_ITEMS); all are counted.
int CMN_SplitItems(std::string_view text, unsigned uiMax, ITEMS& items, char cDelimiter = '\0');

// A "name = value" line split at blanks and '=': the value item, or nullptr
// when the line has fewer than three items or its second is not "=". More
// than three items are reported, naming pszName, and the first three used.
const std::string_view* CMN_SplitNameValue(std::string_view text, ITEMS& items,
                                           const char* pszName);

// Presence of a value beside it in a record.
enum VALUE_STATE {
    VALUE_NONE = 0,    // not given, or not readable
    VALUE_NUMBER = 1,  // a number
    VALUE_NA = 2,      // the NA placeholder
};

// 0 not a number, 1 a number, 2 a number whose scale text holds a digit.
int CMN_StringToDouble(std::string_view text, double& dValue);
int CMN_GetValueOrNA(std::string_view text, double& dValue, bool& bNA);
int CMN_GetValue(std::string_view text, double& dValue);
// The reporting reader of typ/min/max columns and table cells; pText null
// means the column is absent. eState is a VALUE_STATE.
int CMN_ParseValue(const std::string_view* pText, const char* pszQuantity, const char* pszLabel,
                   double& dValue, int& eState);
// 0 when the text begins with '-' or has no leading digit, 2 when digits are
// followed by other characters, 1 otherwise.
int CMN_StringToUnsigned(std::string_view text, unsigned long& ulValue);

// A setting word against the names it may take, in order: the index of the
// name it equals. A word that equals a name in all but letter case is
// reported with that name as the proposal, any other word as invalid; both
// give -1. pszLabel names the setting in the messages.
// The index of the name a word equals, letter case included; -1 for none.
int CMN_FindName(std::string_view word, std::span<const char* const> names);

int CMN_MatchSetting(std::string_view word, std::span<const char* const> names,
                     const char* pszLabel);

// A text of at most N characters kept inside its record, for the short names
// that tables hold by the thousand (pin names have at most 5 characters): it
// needs no room of its own beside the record. Assigning keeps the first N
// characters.
template <unsigned N>
class SHORT_TEXT {
    static_assert(N < 256, "the length is kept in one byte");

   public:
    void assign(std::string_view text) {
        uiLength_ = static_cast<unsigned char>(text.size() < N ? text.size() : N);
        text.copy(aText_, uiLength_);
        aText_[uiLength_] = '\0';
    }
    const char* c_str() const { return aText_; }
    size_t size() const { return uiLength_; }
    bool empty() const { return uiLength_ == 0; }
    std::string_view view() const { return {aText_, uiLength_}; }
    operator std::string_view() const { return view(); }
    friend bool operator==(const SHORT_TEXT& a, const SHORT_TEXT& b) {
        return a.view() == b.view();
    }
    friend bool operator==(const SHORT_TEXT& a, std::string_view b) { return a.view() == b; }

   private:
    char aText_[N + 1] = {};
    unsigned char uiLength_ = 0;
};

// Bounded texts with the standard's length messages.
int CMN_CopyText(std::string& szField, std::string_view text, unsigned uiLimit,
                 const char* pszLabel);
int CMN_SetText(std::string& szField, std::string_view text, unsigned uiLimit,
                const char* pszLabel);
int CMN_SetLongText(std::string& szField, std::string_view text, unsigned uiLimit,
                    const char* pszLabel);
// The messages of CMN_CopyText: a text longer than the limit, or empty.
void CMN_ReportLength(std::string_view text, unsigned uiLimit, const char* pszLabel);
// CMN_CopyText into a short text, whose room is the limit.
template <unsigned N>
int CMN_CopyText(SHORT_TEXT<N>& szField, std::string_view text, const char* pszLabel) {
    CMN_ReportLength(text, N, pszLabel);
    szField.assign(text);
    return 1;
}

// A keyword that takes nothing on its own line: items after the bracket are
// reported with the keyword's name. A line without ']' is an internal error,
// reported with the caller's module and position.
void CMN_CheckKeywordAlone(std::string_view text, const char* pszName, const char* pszModule,
                           int iPosition);

bool CMN_IsReservedWord(std::string_view text);
// The same with letter case counted: for names that only the exact word reserves.
bool CMN_IsReservedWordExact(std::string_view text);
void CMN_CheckReservedWord(std::string_view text);
void CMN_RequireKeyword(const char* pszLabel, bool bSeen);
