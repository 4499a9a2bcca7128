/*
 * Reads one [Model] block of an IBIS 1.x file in the first pass and checks each line as it goes,
 * reporting problems through the numbered messages. LGMDL_Read takes the name first. It then reads
 * the subparameter lines that follow the [Model] line, then the keyword sections (Voltage Range,
 * the four VI tables, Ramp) in any order until another keyword appears, and finally checks what
 * the model lacks. All of this works in the single record gModel, which is cleared for each
 * accepted model, along with one reusable item list and the set of names that LGMDL_IsDefined
 * looks up. Items are views into the current line, so they must be used before the reader moves
 * on.
 */
#include "legacy/lgmdl.h"

#include <functional>
#include <span>
#include <unordered_set>

#include "cmn/string.h"
#include "legacy/lgmsg.h"
#include "legacy/lgread.h"

namespace {

constexpr size_t kNameWidth = 20;

// The position of a word in each table is the value stored: Model_type "I/O" gives 2, which is
// LGMDL_TYPE_IO.
const char* const kModelTypes[] = {"Input", "Output", "I/O", "3-state", "Open_drain"};
const char* const kPolarities[] = {"Non-Inverting", "Inverting"};
const char* const kEnables[] = {"Active-High", "Active-Low"};
const char* const kReservedNames[] = {"GND", "NC", "POWER"};
const char* const kColumns[] = {"Typical", "Minimum", "Maximum"};

// kCurves is in LGCRV_KIND order, so kCurves[eKind] describes the table being read. pszOneEntry is
// the spelling that message 16 shows, and it differs only for the power clamp.
struct CurveInfo {
    LEGACY_KEYWORD eKeyword;
    const char* pszName;      // in most messages
    const char* pszOneEntry;  // in the one about a single row
};
const CurveInfo kCurves[LGCRV_COUNT] = {
    {LGK_PULLDOWN, "Pulldown", "Pulldown"},
    {LGK_PULLUP, "Pullup", "Pullup"},
    {LGK_GND_CLAMP, "GND_clamp", "GND_clamp"},
    {LGK_POWER_CLAMP, "POWER_clamp", "Power_clamp"},
};
const char* const kCurrentNames[] = {"I(Typ)", "I(Min)", "I(Max)"};
const char* const kRatioNames[] = {"dV/dt_r", "dV/dt_f"};

// The keywords that belong to a model.
constexpr std::initializer_list<LEGACY_KEYWORD> kModelKeywords = {
    LGK_VOLTAGE_RANGE, LGK_PULLDOWN, LGK_PULLUP, LGK_GND_CLAMP, LGK_POWER_CLAMP, LGK_RAMP};

// Looks names up by view, without building a text for each pin.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view szName) const {
        return std::hash<std::string_view>{}(szName);
    }
};

// Everything the model reader remembers, in one place.
struct ModelState {
    LGMDL mdl;
    // Names of the models read so far; pins of the second pass are checked
    // against them, so they are looked up by hash.
    std::unordered_set<std::string, NameHash, std::equal_to<>> names;
    LGITEMS items;
};
// One instance serves the whole run. LGMDL_Reset clears the record and the names but not items,
// which each reader refills with LGREAD_SplitItems before use.
ModelState gModel;

// Model_type, Polarity and Enable: a word from their table. A word that
// differs only in letter case is taken as the table's form.
void ReadSetting(std::string_view szName, std::string_view szMissing,
                 std::span<const char* const> names, bool& bSeen, int& eValue) {
    LGMDL& mdl = gModel.mdl;
    // A repeated subparameter gets message 57 and its value is ignored, so the first value stays.
    if (bSeen) {
        LGMSG(57, szName, mdl.szName);
        return;
    }
    bSeen = true;
    // Item 0 is the subparameter's own name, so a single item means the value is absent: a bare
    // "Model_type" gives "'Model_type' Subparameter Missing type".
    const size_t uiFound = gModel.items.Count();
    if (uiFound == 1) {
        LGMSG(22, szName, szMissing);
        return;
    }
    // Extra words are reported, but the second item is still read.
    if (uiFound > 2) LGREAD_DataItemCount("Model", uiFound, 2);
    const std::string_view word = gModel.items.items[1];
    for (size_t i = 0; i < names.size(); ++i) {
        if (word == names[i]) {
            eValue = static_cast<int>(i);
            return;
        }
    }
    // A word such as "input" matches only here; it is accepted as "Input", and message 60 names
    // the table form.
    for (size_t i = 0; i < names.size(); ++i) {
        if (CMN_EqualNoCase(word, names[i])) {
            LGMSG(60, szName, word, mdl.szName, names[i]);
            eValue = static_cast<int>(i);
            return;
        }
    }
    // With no match, eValue keeps its previous value, which is -1 in a fresh record.
    LGMSG(59, szName, word, mdl.szName);
}

// "Vinl = 0.8V": blanks may stand on either side of the equals sign.
void ReadThreshold(std::string_view text, std::string_view szName, bool& bSeen, LGVALUE& value) {
    // Longest value word accepted; a longer one is reported as an invalid line.
    constexpr size_t kValueWidth = 42;
    LGMDL& mdl = gModel.mdl;
    if (bSeen) {
        LGMSG(57, szName, mdl.szName);
        return;
    }
    bSeen = true;
    auto skipBlanks = [&text] {
        while (!text.empty() && LGREAD_IsBlank(text.front())) text.remove_prefix(1);
    };
    // The text starts at the item that began with the name, so dropping the name leaves what
    // follows it, whether the line is "Vinl = 0.8V" or "Vinl=0.8V".
    text.remove_prefix(szName.size());
    skipBlanks();
    if (text.empty() || text.front() != '=') {
        LGMSG(58, szName, mdl.szName);
        return;
    }
    text.remove_prefix(1);
    skipBlanks();
    // LGREAD_Text cuts off a comment and trailing blanks, so "0.8V  | note" yields "0.8V".
    const std::string_view rest = LGREAD_Text(text);
    size_t uiWord = 0;
    while (uiWord < rest.size() && !LGREAD_IsBlank(rest[uiWord])) ++uiWord;
    if (uiWord == 0 || uiWord > kValueWidth) {
        LGMSG(58, szName, mdl.szName);
        return;
    }
    // A second word after the value is reported as too many items; only the first word is read.
    if (uiWord < rest.size()) LGMSG(24, szName);
    LGVALUE_Read(rest.substr(0, uiWord), szName, false, value);
}

// The text of the line from one of its items on.
std::string_view FromItem(std::string_view text, std::string_view item) {
    // Precondition: item must be a view into text, as the items from LGREAD_SplitItems(text) are,
    // because the offset comes from a pointer difference.
    return text.substr(static_cast<size_t>(item.data() - text.data()));
}

// Handles one data line between [Model] and its first keyword, choosing by the first item. Vinl
// and Vinh match as prefixes, so a value joined to the name by '=' still reaches ReadThreshold.
void ReadSubparameter(const LGLINE& line) {
    LGMDL& mdl = gModel.mdl;
    LGREAD_SplitItems(line.text, gModel.items);
    const size_t uiFound = gModel.items.Count();
    // No items remain when every word was too long to keep; the line is then reported as unknown.
    if (uiFound == 0) {
        LGMSG(45, "Model");
        return;
    }
    const std::string_view first = gModel.items.items[0];
    if (first == "Model_type") {
        ReadSetting(first, "type", kModelTypes, mdl.bTypeSeen, mdl.eType);
    } else if (first == "Polarity") {
        ReadSetting(first, "polarity", kPolarities, mdl.bPolaritySeen, mdl.ePolarity);
    } else if (first == "Enable") {
        ReadSetting(first, "enable", kEnables, mdl.bEnableSeen, mdl.eEnable);
    } else if (first.starts_with("Vinl")) {
        ReadThreshold(FromItem(line.text, first), "Vinl", mdl.bVinlSeen, mdl.vinl);
    } else if (first.starts_with("Vinh")) {
        ReadThreshold(FromItem(line.text, first), "Vinh", mdl.bVinhSeen, mdl.vinh);
    } else if (first == "C_comp") {
        if (mdl.bCCompSeen) {
            LGMSG(57, "C_comp", mdl.szName);
            return;
        }
        mdl.bCCompSeen = true;
        // C_comp with typical, minimum and maximum makes four items, and more are reported.
        if (uiFound > 4) LGREAD_DataItemCount("Model", uiFound, 4);
        LGREAD_ForTypMinMax(
            gModel.items, 1, "C_comp", kColumns, [&](size_t i, std::string_view text) {
                // The third argument is false for the typical column and true for minimum and
                // maximum.
                LGVALUE_Read(text, LGMSG_Label("C_comp", kColumns[i]), i > 0, mdl.cComp[i]);
            });
    } else {
        LGMSG(45, "Model");
    }
}

// The three values stand on the keyword's own line after the brackets (line.rest). There are no
// data rows, so this always advances to the next line itself, even for a repeated keyword.
void ReadVoltageRange(LGLINE& line) {
    LGMDL& mdl = gModel.mdl;
    if (mdl.bVoltageRangeSeen) {
        LGMSG(57, "Voltage Range", mdl.szName);
    } else {
        mdl.bVoltageRangeSeen = true;
        LGREAD_SplitItems(line.rest, gModel.items);
        const size_t uiFound = gModel.items.Count();
        if (uiFound > 3) LGREAD_KeywordItemCount(LGK_VOLTAGE_RANGE, uiFound, 3);
        // The values stand on the keyword's line: a missing one is missing
        // from the keyword.
        for (size_t i = 0; i < 3; ++i) {
            // Get gives null past the last item, so "[Voltage Range] 5.0" reads the typical value
            // and reports minimum and maximum as missing.
            if (const std::string_view* pText = gModel.items.Get(i))
                LGVALUE_Read(*pText, LGMSG_Label("Voltage Range", kColumns[i]), i > 0,
                             mdl.voltageRange[i]);
            else
                LGMSG(20, "Voltage range", std::string(kColumns[i]) + " Value");
        }
    }
    LGREAD_Next(line);
}

// The rows of a VI table, up to the next keyword. A table must neither start
// nor end on a typical NA, which would leave the curve undefined at its ends.
void ReadCurve(LGLINE& line, LGCRV_KIND eKind) {
    LGMDL& mdl = gModel.mdl;
    LGCRV& crv = mdl.crvs[eKind];
    const char* pszName = kCurves[eKind].pszName;
    // lRows is -1 until the keyword is met, so any value from 0 up means this is a second table of
    // this kind; its rows are skipped up to the next keyword.
    if (crv.lRows >= 0) {
        LGMSG(57, pszName, mdl.szName);
        LGREAD_PassOver(line, {});
        return;
    }
    LGREAD_SplitItems(line.rest, gModel.items);
    if (gModel.items.Count() > 0)
        LGREAD_KeywordItemCount(kCurves[eKind].eKeyword, gModel.items.Count(), 0);
    // Setting 0 before any row marks the keyword as present, so CheckModel reports an empty table
    // instead of treating it as absent.
    crv.lRows = 0;
    for (LGREAD_Next(line); line.eKind == LGLINE_DATA; LGREAD_Next(line)) {
        // Past 100 rows, each further row is reported and dropped, not stored.
        if (crv.lRows >= static_cast<long>(LGCRV_MAX_ROWS)) {
            LGMSG(61, "100", pszName);
            continue;
        }
        LGREAD_SplitItems(line.text, gModel.items);
        const size_t uiFound = gModel.items.Count();
        if (uiFound == 0 || uiFound > 4) LGREAD_DataItemCount(pszName, uiFound, 4);
        if (uiFound == 0) continue;
        // lRows is advanced before the row's values are read, so the NA check below sees 1 on the
        // first row.
        LGROW& row = crv.rows[static_cast<size_t>(crv.lRows++)];
        row = {};
        LGVALUE_Read(gModel.items.items[0], LGMSG_Label(pszName, "Voltage"), false, row.voltage);
        LGREAD_ForTypMinMax(
            gModel.items, 1, pszName, kCurrentNames, [&](size_t i, std::string_view text) {
                LGVALUE_Read(text, LGMSG_Label(pszName, kColumns[i]), true, row.current[i]);
            });
        if (crv.lRows == 1 && row.current[0].cMark == LGMARK_NA)
            LGMSG(18, mdl.szName, pszName, "Starts");
    }
    // After the loop lRows counts the stored rows, so the last stored one is rows[lRows - 1].
    if (crv.lRows > 0 && crv.rows[static_cast<size_t>(crv.lRows - 1)].current[0].cMark == LGMARK_NA)
        LGMSG(18, mdl.szName, pszName, "Ends");
}

void ReadRamp(LGLINE& line) {
    LGMDL& mdl = gModel.mdl;
    if (mdl.bRampSeen) {
        LGMSG(57, "Ramp", mdl.szName);
        LGREAD_PassOver(line, {});
        return;
    }
    mdl.bRampSeen = true;
    LGREAD_SplitItems(line.rest, gModel.items);
    if (gModel.items.Count() > 0) LGREAD_KeywordItemCount(LGK_RAMP, gModel.items.Count(), 0);
    for (LGREAD_Next(line); line.eKind == LGLINE_DATA; LGREAD_Next(line)) {
        LGREAD_SplitItems(line.text, gModel.items);
        // Returns the index of dV/dt_r or dV/dt_f, or -1 after reporting an unknown or repeated
        // row, which is then skipped.
        const int iRatio =
            LGREAD_RowName(gModel.items, kRatioNames, "Ramp", mdl.abRatioSeen, 63, mdl.szName);
        if (iRatio < 0) continue;
        const char* pszRatio = kRatioNames[iRatio];
        // Each column fills two values side by side: typical fills 0 and 1, minimum fills 2 and 3,
        // maximum fills 4 and 5.
        auto& values = mdl.ratios[static_cast<size_t>(iRatio)];
        LGREAD_ForTypMinMax(gModel.items, 1, pszRatio, kColumns,
                            [&](size_t i, std::string_view text) {
                                LGVALUE_ReadRatio(text, LGMSG_Label(pszRatio, kColumns[i]), i > 0,
                                                  values[2 * i], values[2 * i + 1]);
                            });
    }
}

// What a model must have once its last keyword has been read.
void CheckModel() {
    const LGMDL& mdl = gModel.mdl;
    if (!mdl.bTypeSeen) LGMSG(11, "Model_type", mdl.szName);
    if (!mdl.bCCompSeen) LGMSG(11, "C_comp", mdl.szName);
    if (!mdl.bVoltageRangeSeen) LGMSG(12, mdl.szName);
    // eType is still LGMDL_TYPE_NONE when Model_type was missing or invalid, which is not Input,
    // so Ramp is demanded then too.
    if (mdl.bRampSeen) {
        for (size_t i = 0; i < 2; ++i)
            if (!mdl.abRatioSeen[i]) LGMSG(14, kRatioNames[i], mdl.szName);
    } else if (mdl.eType != LGMDL_TYPE_INPUT) {
        // Only a receiver has no edges to describe.
        LGMSG(13, mdl.szName);
    }
    // Only tables whose keyword appeared are judged: lRows -1 passes, 0 rows gives message 15, and
    // a single row gives message 16.
    for (size_t i = 0; i < LGCRV_COUNT; ++i) {
        if (mdl.crvs[i].lRows == 0) LGMSG(15, kCurves[i].pszName, mdl.szName);
        if (mdl.crvs[i].lRows == 1) LGMSG(16, mdl.szName, kCurves[i].pszOneEntry);
    }
}

// The model's name, or the message that refuses it.
bool TakeName(const LGLINE& line) {
    LGREAD_SplitItems(line.rest, gModel.items);
    const size_t uiFound = gModel.items.Count();
    if (uiFound == 0) {
        LGMSG(20, "Model", "model_name");
        return false;
    }
    // Extra items on the [Model] line are reported; the first one is still taken as the name.
    if (uiFound > 1) LGREAD_KeywordItemCount(LGK_MODEL, uiFound, 1);
    const std::string_view name = gModel.items.items[0];
    // A name of 21 or more characters is refused.
    if (name.size() > kNameWidth) {
        LGMSG(34, "Model Name", "20");
        return false;
    }
    // Reserved words are refused in any letter case, but "NA" only in exactly this form.
    if (LGMDL_IsReservedName(name) || name == "NA") {
        LGMSG(55, "Model", name);
        return false;
    }
    if (LGMDL_IsDefined(name)) {
        LGMSG(56, name);
        return false;
    }
    // The previous model's record is cleared only once the name is accepted. szName copies the
    // view because the items are reused.
    gModel.mdl = {};
    gModel.mdl.szName = name;
    return true;
}

}  // namespace

void LGMDL_Reset() {
    gModel.mdl = {};
    // After this, LGMDL_IsDefined reports every name as undefined.
    gModel.names.clear();
}

void LGMDL_Read(LGLINE& line) {
    if (!TakeName(line)) {
        // A refused model is passed over whole, so that its lines are not
        // taken for misplaced ones.
        LGREAD_PassOver(line, kModelKeywords);
        return;
    }
    LGMDL& mdl = gModel.mdl;
    // Data lines right after [Model] are its subparameters; the first keyword ends them.
    for (LGREAD_Next(line); line.eKind == LGLINE_DATA; LGREAD_Next(line)) ReadSubparameter(line);
    while (line.eKind != LGLINE_EOF) {
        // Curve and Ramp sections consume their own rows, so data met here follows Voltage Range,
        // whose values stand on its own line. Such data is rejected, and the reader advances.
        if (line.eKind == LGLINE_DATA) {
            LGREAD_RejectData(line);
            continue;
        }
        // Any keyword outside the model's own ends the loop and stays in line for the caller.
        const LEGACY_KEYWORD eKeyword = line.eKeyword;
        if (eKeyword == LGK_VOLTAGE_RANGE)
            ReadVoltageRange(line);
        else if (eKeyword == LGK_RAMP)
            ReadRamp(line);
        else if (eKeyword >= LGK_PULLDOWN && eKeyword <= LGK_POWER_CLAMP)
            ReadCurve(line, static_cast<LGCRV_KIND>(eKeyword - LGK_PULLDOWN));
        else
            break;
    }
    CheckModel();
    // The name is recorded even when CheckModel reported errors, so later lookups find it.
    gModel.names.insert(mdl.szName);
}

bool LGMDL_IsDefined(std::string_view szName) {
    // The transparent hash and std::equal_to<> let find take the view without building a string;
    // the match is case-sensitive.
    return gModel.names.find(szName) != gModel.names.end();
}

bool LGMDL_IsReservedName(std::string_view szName) {
    for (const char* pszReserved : kReservedNames)
        if (CMN_EqualNoCase(szName, pszReserved)) return true;
    return false;
}
