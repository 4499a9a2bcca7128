#pragma once
// Typ/min/max values (RNG) and table rows (RNGP): the two shapes most numeric
// data of an IBIS file comes in.
#include <compare>
#include <cstddef>
#include <iterator>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cmn/string.h"

// Corner codes are bits, so a set of corners is their sum.
enum CORNER {
    CORNER_TYP = 1,
    CORNER_MIN = 2,
    CORNER_MAX = 4,
};
// "TYP", "MIN", "MAX", or "UNK" for any other code.
const char* RNG_CornerName(int eCorner);

// One value with its state (VALUE_NONE, VALUE_NUMBER, VALUE_NA).
struct RNG_ENTRY {
    double dValue = 0.0;
    int eState = VALUE_NONE;
    bool IsNumber() const { return eState == VALUE_NUMBER; }
};

// Reads a single-valued "name = value" line into value, which holds a number
// only when one was read; a number with digits in its scale text is taken
// without a word. Returns 1 when a number was read.
int RNG_ReadNameValue(std::string_view text, const char* pszName, RNG_ENTRY& value);

struct RNG {
    RNG_ENTRY typ, min, max;
    const RNG_ENTRY& Corner(int eCorner) const;
};

struct RNGP {
    RNG_ENTRY first;  // voltage or time
    RNG_ENTRY typ, min, max;
};

// The rows of a table, kept compact: the four numbers of a row, and apart from
// them its four states in two bits each, 33 bytes where a row of entries takes
// 64. Tables are most of what a large file holds, and the analog checks read
// them after the file, so they stay in memory. Rows are read back as RNGP
// values.
class RNGP_ROWS {
   public:
    class const_iterator {
       public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = RNGP;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = RNGP;
        const_iterator() = default;
        const_iterator(const RNGP_ROWS* pRows, size_t i) : pRows_(pRows), i_(i) {}
        RNGP operator*() const { return (*pRows_)[i_]; }
        RNGP operator[](difference_type n) const { return (*pRows_)[i_ + n]; }
        const_iterator& operator++() {
            ++i_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator it = *this;
            ++i_;
            return it;
        }
        const_iterator& operator--() {
            --i_;
            return *this;
        }
        const_iterator operator--(int) {
            const_iterator it = *this;
            --i_;
            return it;
        }
        const_iterator& operator+=(difference_type n) {
            i_ += n;
            return *this;
        }
        const_iterator& operator-=(difference_type n) {
            i_ -= n;
            return *this;
        }
        const_iterator operator+(difference_type n) const { return {pRows_, i_ + n}; }
        const_iterator operator-(difference_type n) const { return {pRows_, i_ - n}; }
        difference_type operator-(const const_iterator& other) const {
            return static_cast<difference_type>(i_) - static_cast<difference_type>(other.i_);
        }
        bool operator==(const const_iterator& other) const { return i_ == other.i_; }
        auto operator<=>(const const_iterator& other) const { return i_ <=> other.i_; }

       private:
        const RNGP_ROWS* pRows_ = nullptr;
        size_t i_ = 0;
    };
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    size_t size() const { return states_.size(); }
    bool empty() const { return states_.empty(); }
    RNGP operator[](size_t i) const;
    RNGP front() const { return (*this)[0]; }
    RNGP back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
    void push_back(const RNGP& row);
    void shrink_to_fit() {
        values_.shrink_to_fit();
        states_.shrink_to_fit();
    }

   private:
    // Kept apart, the numbers need no padding to the next row.
    std::vector<double> values_;         // by row: first column, typical, minimum, maximum
    std::vector<unsigned char> states_;  // by row: a VALUE_STATE in two bits per number
};

// A table's rows in file order. Repeated first-column values are found
// without comparing every earlier row: while each value lies beyond all
// earlier ones (the usual, sorted table) none can repeat, and only a table
// that turns back gets an index of the values it holds.
struct RNGP_TABLE {
    RNGP_ROWS rows;
    double dLowestFirst = 0.0, dHighestFirst = 0.0;
    bool bIndexed = false;
    std::unordered_map<double, unsigned> firstColumnCounts;  // while bIndexed
};

// Reads "typ min max" (the text after the keyword or subparameter name) into
// rng with the standard's messages; pszName names the quantity. Returns 1
// when no value was unreadable.
int RNG_Parse(std::string_view text, const char* pszName, RNG& rng);

// Reads one table row "first typ min max"; pszTable names the table and
// pszFirst the first column. Returns 1 when the row was made.
int RNGP_Parse(std::string_view text, const char* pszTable, const char* pszFirst, RNGP& row);

// Appends the row; with bRepeatCheck, warns once for every earlier row whose
// first column holds the same real. Returns the number of rows now in the table.
unsigned RNGP_Append(RNGP_TABLE& table, const RNGP& row, bool bRepeatCheck);
// The table is complete: what only reading needed is released.
void RNGP_Finish(RNGP_TABLE& table);
