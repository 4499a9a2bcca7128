/*
 * Reads one IBIS 1.x [Component] block in the second pass and checks it while reading.
 * LGCMPNT_Read resets the shared record and takes the name. It then hands each following
 * [Manufacturer], [Package] or [Pin] to its reader until another keyword or the end of the file,
 * and finally CheckComponent reports what is missing. Pin lines are checked one at a time against
 * the [Pin] column headers, which ReadPinHeaders maps into gCmpnt. Only pin names are kept, in a
 * table emptied for each component. Model names on pins are looked up among the models gathered in
 * the first pass.
 */
#include "legacy/lgcmpnt.h"

#include <cstdint>
#include <functional>
#include <string_view>

#include "legacy/lgmdl.h"
#include "legacy/lgmsg.h"
#include "legacy/lgread.h"

namespace {

constexpr size_t kNameWidth = 40;
constexpr size_t kPinNameWidth = 5;
constexpr size_t kPinTextWidth = 20;
// R_pin, L_pin and C_pin values are meant to fit nine characters.
constexpr size_t kPinValueWidth = 9;

const char* const kColumns[] = {"Typical", "Minimum", "Maximum"};
const char* const kPackageNames[] = {"R_pkg", "L_pkg", "C_pkg"};
const char* const kPinColumns[] = {"R_pin", "L_pin", "C_pin"};
const char* const kPinLabels[] = {"Pin R_pin", "Pin L_pin", "Pin C_pin"};

// The pin names of one component. A component has at most 1024 pins, so a
// table of twice that many slots never fills; it is emptied by starting a new
// generation rather than by touching every slot.
class PinNames {
   public:
    // A slot stamped with an earlier generation counts as empty, so one increment empties the
    // whole table.
    void Clear() { ++uiGeneration; }
    // False when the name is there already.
    bool Insert(std::string_view szName) {
        // kSlots is a power of two, so the mask keeps the index in range. A collision moves on to
        // the next slot, wrapping at the end. A free slot is always found, because ReadPinLine
        // stops inserting at LGCMPNT_MAX_PINS names, which is half the slots.
        size_t i = std::hash<std::string_view>{}(szName) & (kSlots - 1);
        for (;; i = (i + 1) & (kSlots - 1)) {
            Slot& slot = aSlots[i];
            if (slot.uiGeneration != uiGeneration) {
                slot.uiGeneration = uiGeneration;
                slot.szName.assign(szName);
                return true;
            }
            if (slot.szName == szName) return false;
        }
    }

   private:
    static constexpr size_t kSlots = 2 * LGCMPNT_MAX_PINS;
    struct Slot {
        // The current generation starts at 1, so zero never matches it and every slot begins
        // empty.
        uint64_t uiGeneration = 0;
        std::string szName;
    };
    uint64_t uiGeneration = 1;
    std::array<Slot, kSlots> aSlots;
};

// Everything the component reader remembers, in one place.
struct ComponentState {
    LGCMPNT cmpnt;
    PinNames pinNames;
    // Split buffer shared by all the readers; each split overwrites it.
    LGITEMS items;
    // The [Pin] header: its item count, and
    // which of R_pin, L_pin, C_pin each of the last three columns holds.
    size_t uiHeaders = 0;
    // For example, headers "C_pin R_pin L_pin" give {2, 0, 1}: the first value column holds C_pin.
    std::array<size_t, 3> aPinColumns{};
};
ComponentState gCmpnt;

size_t IndexOf(std::string_view word, const char* const (&names)[3]) {
    for (size_t i = 0; i < 3; ++i)
        if (word == names[i]) return i;
    // 3 means the word is none of the three names.
    return 3;
}

// A table keyword given twice: reported, and its lines passed over.
bool RepeatedTable(LGLINE& line, bool bSeen, const char* pszKeyword) {
    if (!bSeen) return false;
    LGMSG(44, pszKeyword, gCmpnt.cmpnt.szName);
    // Passing over leaves line at the first line that does not belong to the repeated table. The
    // first table's data stays.
    LGREAD_PassOver(line, {});
    return true;
}

void ReadManufacturer(LGLINE& line) {
    LGCMPNT& cmpnt = gCmpnt.cmpnt;
    // A repeat is reported, and the first name is kept.
    if (cmpnt.bManufacturerSeen) {
        LGMSG(44, "Manufacturer", cmpnt.szName);
    } else {
        cmpnt.bManufacturerSeen = true;
        const std::string_view name = LGREAD_Text(line.rest);
        if (name.empty()) LGMSG(43, "Manufacturer");
        if (name.size() > kNameWidth) LGMSG(34, "Manufacturer's Name", "40");
        cmpnt.szManufacturer = name.substr(0, kNameWidth);
    }
    LGREAD_Next(line);
}

void ReadPackage(LGLINE& line) {
    LGCMPNT& cmpnt = gCmpnt.cmpnt;
    LGITEMS& items = gCmpnt.items;
    if (RepeatedTable(line, cmpnt.bPackageSeen, "Package")) return;
    cmpnt.bPackageSeen = true;
    LGREAD_SplitItems(line.rest, items);
    // The keyword line itself should carry no items; any there are reported with their count.
    if (items.Count() > 0) LGREAD_KeywordItemCount(LGK_PACKAGE, items.Count(), 0);
    for (LGREAD_Next(line); line.eKind == LGLINE_DATA; LGREAD_Next(line)) {
        LGREAD_SplitItems(line.text, items);
        const int iName =
            LGREAD_RowName(items, kPackageNames, "Package", cmpnt.abPackageSeen, 46, cmpnt.szName);
        // A negative index means the row is not taken, and its values are not read.
        if (iName < 0) continue;
        const char* pszName = kPackageNames[iName];
        auto& values = cmpnt.package[static_cast<size_t>(iName)];
        // The values start at item 1, after the row name, and are read as typical, minimum and
        // maximum in that order.
        LGREAD_ForTypMinMax(items, 1, pszName, kColumns, [&](size_t i, std::string_view text) {
            LGVALUE_Read(text, LGMSG_Label(pszName, kColumns[i]), i > 0, values[i]);
        });
    }
}

// The column headers of [Pin]: signal_name and model_name, optionally
// followed by R_pin, L_pin and C_pin in any order. Returns whether the pin
// lines can be read under them.
bool ReadPinHeaders(const LGLINE& line) {
    LGITEMS& items = gCmpnt.items;
    LGREAD_SplitItems(line.rest, items);
    const size_t uiHeaders = items.Count();
    gCmpnt.uiHeaders = uiHeaders;
    // With no headers the table cannot be read, so both required header names are reported.
    if (uiHeaders == 0) {
        LGMSG(20, "Pin", "signal_name");
        LGMSG(20, "Pin", "model_name");
        return false;
    }
    if (items.items[0] != "signal_name") LGMSG(48, "Second", "signal_name");
    if (uiHeaders < 2)
        LGMSG(20, "Pin", "model_name");
    else if (items.items[1] != "model_name")
        LGMSG(48, "Third", "model_name");
    // Only two headers (no pin values) or five (all three values) describe lines that can be read.
    // Any other count leaves every pin line unread.
    if (uiHeaders != 2 && uiHeaders != 5) {
        LGREAD_KeywordItemCount(LGK_PIN, uiHeaders, 2, 5);
        return false;
    }
    if (uiHeaders == 2) return true;
    bool bRead = true;
    std::array<bool, 3> abSeen{};
    // A repeated header always leaves one of the three names unseen. The loop below therefore also
    // reports that name and refuses reading.
    for (size_t i = 0; i < 3; ++i) {
        const std::string_view header = items.items[2 + i];
        const size_t iColumn = IndexOf(header, kPinColumns);
        if (iColumn == 3) {
            LGMSG(49, header);
            bRead = false;
            continue;
        }
        if (abSeen[iColumn]) LGMSG(50, header);
        abSeen[iColumn] = true;
        gCmpnt.aPinColumns[i] = iColumn;
    }
    for (size_t i = 0; i < 3; ++i) {
        if (!abSeen[i]) {
            LGMSG(51, kPinColumns[i]);
            bRead = false;
        }
    }
    return bRead;
}

void ReadPinLine(const LGLINE& line) {
    LGCMPNT& cmpnt = gCmpnt.cmpnt;
    LGITEMS& items = gCmpnt.items;
    // Lines past the limit are reported and not counted, which also keeps the name table from
    // filling.
    if (cmpnt.lPins >= LGCMPNT_MAX_PINS) {
        LGMSG(3, cmpnt.szName);
        return;
    }
    LGREAD_SplitItems(line.text, items);
    const size_t uiFound = items.Count();
    // A line with the wrong item count is reported and not counted as a pin.
    if (uiFound != 3 && uiFound != 6) {
        LGREAD_DataItemCount("Pin", uiFound, 3, 6);
        return;
    }
    // Six items under a two-header table are reported. Their extra values are not read, because
    // the test further down returns first.
    if (uiFound == 6 && gCmpnt.uiHeaders == 2) LGMSG(52);
    ++cmpnt.lPins;

    const std::string_view pin = items.items[0];
    if (pin.size() > kPinNameWidth) LGMSG(34, "Pin Name", "5");
    if (LGMDL_IsReservedName(pin) || pin == "NA") LGMSG(55, "Pin", pin);
    // Insert fails when this component already has a pin of that name.
    if (!gCmpnt.pinNames.Insert(pin)) LGMSG(53, pin);

    const std::string_view signal = items.items[1];
    if (signal.size() > kPinTextWidth) LGMSG(35, pin, "signal_name");
    if (signal == "NA") LGMSG(55, "Signal", signal);

    // Pins may name models defined anywhere in the file: the first pass
    // collected every model name.
    const std::string_view model = items.items[2];
    if (model.size() > kPinTextWidth)
        LGMSG(35, pin, "model_name");
    else if (model == "NA")
        LGMSG(55, "Model", model);
    else if (!LGMDL_IsReservedName(model) && !LGMDL_IsDefined(model))
        LGMSG(54, model, pin);

    // Pin values are read only when both the line and the headers carry them.
    if (uiFound != 6 || gCmpnt.uiHeaders != 5) return;
    for (size_t i = 0; i < 3; ++i) {
        // The header mapping decides which of R_pin, L_pin and C_pin this position holds. The
        // value is checked and then discarded.
        const size_t iColumn = gCmpnt.aPinColumns[i];
        const std::string_view text = items.items[3 + i];
        if (text.size() > kPinValueWidth) LGMSG(34, kPinColumns[iColumn], "9");
        LGVALUE value;
        LGVALUE_Read(text, kPinLabels[iColumn], true, value);
    }
}

void ReadPins(LGLINE& line) {
    LGCMPNT& cmpnt = gCmpnt.cmpnt;
    // lPins stays -1 until the first [Pin], so any second [Pin] is passed over.
    if (RepeatedTable(line, cmpnt.lPins >= 0, "Pin")) return;
    cmpnt.lPins = 0;
    const bool bRead = ReadPinHeaders(line);
    for (LGREAD_Next(line); line.eKind == LGLINE_DATA; LGREAD_Next(line)) {
        // This is set even when the headers were refused, so CheckComponent does not also call the
        // table empty.
        cmpnt.bPinData = true;
        if (bRead) ReadPinLine(line);
    }
}

// What a component must have once its last keyword has been read.
void CheckComponent() {
    const LGCMPNT& cmpnt = gCmpnt.cmpnt;
    if (!cmpnt.bManufacturerSeen) LGMSG(10, "Manufacturer", cmpnt.szName);
    if (cmpnt.bPackageSeen) {
        // When [Package] was given, each of the R_pkg, L_pkg and C_pkg rows that is missing is
        // reported by name.
        for (size_t i = 0; i < 3; ++i)
            if (!cmpnt.abPackageSeen[i]) LGMSG(9, kPackageNames[i], cmpnt.szName);
    } else {
        LGMSG(10, "Package", cmpnt.szName);
    }
    if (cmpnt.lPins < 0)
        LGMSG(10, "Pin", cmpnt.szName);
    else if (!cmpnt.bPinData)
        LGMSG(17, cmpnt.szName);
}

}  // namespace

void LGCMPNT_Read(LGLINE& line) {
    LGCMPNT& cmpnt = gCmpnt.cmpnt;
    // The record is reused, so every field goes back to its default, including lPins = -1.
    cmpnt = {};
    gCmpnt.pinNames.Clear();
    const std::string_view name = LGREAD_Text(line.rest);
    if (name.empty()) LGMSG(43, "Component");
    if (name.size() > kNameWidth) LGMSG(34, "Component", "40");
    cmpnt.szName = name.substr(0, kNameWidth);

    LGREAD_Next(line);
    while (line.eKind != LGLINE_EOF) {
        if (line.eKind == LGLINE_DATA) {
            LGREAD_RejectData(line);
        } else if (line.eKeyword == LGK_MANUFACTURER) {
            ReadManufacturer(line);
        } else if (line.eKeyword == LGK_PACKAGE) {
            ReadPackage(line);
        } else if (line.eKeyword == LGK_PIN) {
            ReadPins(line);
        } else {
            // Any other keyword ends the component and stays in line for the caller.
            break;
        }
    }
    CheckComponent();
}
