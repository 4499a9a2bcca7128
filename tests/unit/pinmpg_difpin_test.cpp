// The bus connection passes of [Pin Mapping] and the pair comparisons of
// [Diff Pin] find their partners through indexes. Here they are compared, on
// random tables, with the plain walk of every line against every other line.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "capture.h"
#include "cmn/string.h"
#include "component/cmpnt.h"
#include "main/msg.h"
#include "parse/parse.h"

namespace {

// ---- The plain walks, as the rules read.

const PIN* FirstPin(const CMPNT& cmpnt, std::string_view szName) {
    // Scans the pins in order and returns the first whose name matches exactly, so with repeated
    // pin names the earliest declaration wins; returns nullptr when no pin has the name.
    for (const PIN& pin : cmpnt.pPins)
        if (pin.szName == szName) return &pin;
    return nullptr;
}
// Looks only at the first pin of that name and compares its model ignoring case, so a pin with
// model "Gnd" passes for "GND"; an undeclared pin gives false.
bool IsModel(const CMPNT& cmpnt, std::string_view szPin, const char* pszModel) {
    const PIN* pPin = FirstPin(cmpnt, szPin);
    return pPin && CMN_EqualNoCase(pPin->szModel, pszModel);
}
// A pin counts as a supply when its first declaration has model POWER or GND in any case; IN1, NC
// or an undeclared pin do not.
bool IsSupply(const CMPNT& cmpnt, std::string_view szPin) {
    return IsModel(cmpnt, szPin, "POWER") || IsModel(cmpnt, szPin, "GND");
}
// An empty label and NC in any case both mean no connection; the label comparisons below use plain
// string equality.
bool IsBus(const std::string& szLabel) {
    return !szLabel.empty() && !CMN_EqualNoCase(szLabel, "NC");
}

// Runs three stages in a fixed order so that the printed text can be compared byte for byte: the
// model of each pin against its mapping line, mapping lines naming undeclared pins, then one pass
// per reference column. With no pins nothing at all is printed, not even the undeclared-pin
// errors.
void PlainPinMappingCheck(const CMPNT& cmpnt) {
    if (cmpnt.pPins.empty()) return;
    // Version class 4 and above puts the component name into the warnings and adds the fifth pass,
    // the one for ext_ref.
    const bool bV4 = giVersionClass >= 4;
    const char* pszCmpnt = cmpnt.szName.c_str();
    const std::vector<PINMPG>& list = cmpnt.pPinMappings;
    for (const PIN& pin : cmpnt.pPins) {
        // Only the first mapping line that names this pin is judged; later lines for the same pin
        // are ignored by this stage.
        const PINMPG* pFirst = nullptr;
        for (const PINMPG& m : list)
            if (m.szPin == pin.szName) {
                pFirst = &m;
                break;
            }
        // A pin that has no mapping line gives no message here.
        if (!pFirst) continue;
        const PINMPG& m = *pFirst;
        const char* pszPin = pin.szName.c_str();
        // A POWER pin is silent only when pullup_ref is a bus and pulldown, gnd clamp and power
        // clamp are not; ext_ref is not looked at. With pullup "A" and everything else empty it is
        // silent, but adding gnd_clamp "B" warns.
        if (CMN_EqualNoCase(pin.szModel, "POWER")) {
            if (!(IsBus(m.Bus(PINMPG_PULLUP)) && !IsBus(m.Bus(PINMPG_PULLDOWN)) &&
                  !IsBus(m.Bus(PINMPG_GND_CLAMP)) && !IsBus(m.Bus(PINMPG_POWER_CLAMP)))) {
                if (bV4)
                    MSG_Warning(
                        "Component %s Pin %s is a POWER pin. Usually only has Pullup_ref in Pin "
                        "Mapping",
                        pszCmpnt, pszPin);
                else
                    MSG_Warning("Pin %s is a POWER pin. Usually only has Pullup_ref in Pin Mapping",
                                pszPin);
            }
        } else if (CMN_EqualNoCase(pin.szModel, "GND")) {
            // The GND case mirrors the POWER case, with pulldown_ref as the one column that must
            // be a bus.
            if (!(IsBus(m.Bus(PINMPG_PULLDOWN)) && !IsBus(m.Bus(PINMPG_PULLUP)) &&
                  !IsBus(m.Bus(PINMPG_GND_CLAMP)) && !IsBus(m.Bus(PINMPG_POWER_CLAMP)))) {
                if (bV4)
                    MSG_Warning(
                        "Component %s Pin %s is a GND pin. Usually only has Pulldown_ref in Pin "
                        "Mapping",
                        pszCmpnt, pszPin);
                else
                    MSG_Warning("Pin %s is a GND pin. Usually only has Pulldown_ref in Pin Mapping",
                                pszPin);
            }
        } else if (CMN_EqualNoCase(pin.szModel, "NC")) {
            // An NC pin warns when any of the five columns, ext_ref included, holds a bus.
            if (IsBus(m.Bus(PINMPG_PULLDOWN)) || IsBus(m.Bus(PINMPG_PULLUP)) ||
                IsBus(m.Bus(PINMPG_GND_CLAMP)) || IsBus(m.Bus(PINMPG_POWER_CLAMP)) ||
                IsBus(m.Bus(PINMPG_EXT))) {
                if (bV4)
                    MSG_Warning(
                        "Component %s Pin %s is NC. Should not have any references in Pin Mapping",
                        pszCmpnt, pszPin);
                else
                    MSG_Warning("Pin %s is NC. Should not have any references in Pin Mapping",
                                pszPin);
            }
        }
    }
    // One error per mapping line, so two lines naming the same undeclared pin give two errors.
    for (const PINMPG& m : list)
        if (!FirstPin(cmpnt, m.szPin))
            MSG_Error(
                "Component '%s': Pin Mapping Pin '%s' not previously declared in Pin section.",
                pszCmpnt, m.szPin.c_str());

    // eUser is the column read on the line under test; bPulldown and bPullup say which columns of
    // other lines may supply the same label; bGnd says which supply model is expected of that
    // supplier.
    struct Pass {
        PINMPG_BUS eUser;
        bool bPulldown, bPullup, bGnd;
        const char* pszColumn;
    };
    // Pulldown and gnd clamp labels must meet a pulldown column and expect GND; pullup and power
    // clamp labels must meet a pullup column and expect POWER; ext_ref accepts either column and
    // expects POWER.
    const Pass kPasses[] = {
        {PINMPG_PULLDOWN, true, false, true, "pulldown_ref"},
        {PINMPG_PULLUP, false, true, false, "pullup_ref"},
        {PINMPG_GND_CLAMP, true, false, true, "gnd_clamp_ref"},
        {PINMPG_POWER_CLAMP, false, true, false, "power_clamp_ref"},
        {PINMPG_EXT, true, true, false, "ext_ref"},
    };
    // The passes run in table order, so all messages for one column come before those of the next.
    for (size_t uiPass = 0; uiPass < (bV4 ? 5u : 4u); ++uiPass) {
        const Pass& pass = kPasses[uiPass];
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string& szBus = list[i].Bus(pass.eUser);
            if (!IsBus(szBus)) continue;
            // A line whose own pin is a supply is never checked for a supplier. Only in the
            // pulldown pass is its label looked for among the pullup columns of every line, itself
            // included, and it warns at most once because of the break.
            if (IsSupply(cmpnt, list[i].szPin)) {
                if (uiPass != 0) continue;
                for (const PINMPG& p : list) {
                    if (p.Bus(PINMPG_PULLUP) != szBus) continue;
                    if (bV4)
                        MSG_Warning(
                            "Component %s: Pulldown Reference %s is also used as a Pullup "
                            "Reference",
                            pszCmpnt, szBus.c_str());
                    else
                        MSG_Warning("Pulldown Reference %s is also used as a Pullup Reference",
                                    szBus.c_str());
                    break;
                }
                continue;
            }
            // The supplier is the first other line in list order that carries the label in an
            // allowed column and whose pin is a supply.
            const PINMPG* pSupplier = nullptr;
            for (size_t j = 0; j < list.size() && !pSupplier; ++j) {
                if (j == i) continue;
                const bool bCandidate = (pass.bPulldown && list[j].Bus(PINMPG_PULLDOWN) == szBus) ||
                                        (pass.bPullup && list[j].Bus(PINMPG_PULLUP) == szBus);
                if (bCandidate && IsSupply(cmpnt, list[j].szPin)) pSupplier = &list[j];
            }
            // No supplier is an error. A supplier of the wrong kind is only a warning, and since
            // only the first supplier is judged, a label tied to both a GND and a POWER pin warns
            // or not depending on which line comes first.
            if (!pSupplier)
                MSG_Error(
                    "Component '%s': Pin Mapping %s entry '%s' is not connected to at least one "
                    "pin whose model_name is POWER or GND.",
                    pszCmpnt, pass.pszColumn, szBus.c_str());
            else if (!IsModel(cmpnt, pSupplier->szPin, pass.bGnd ? "GND" : "POWER"))
                MSG_Warning(
                    "Component '%s': Pin Mapping '%s': %s entry is usually connected to %s.",
                    pszCmpnt, szBus.c_str(), pass.pszColumn, pass.bGnd ? "GND" : "POWER");
        }
    }
}

// Each unordered pair of lines is visited once, with a below b. The four checks are independent,
// so one pair can print up to four messages, each naming B's value. Three equal Diff_pins give
// three warnings, one for each of (0,1), (0,2) and (1,2), and empty names match each other too.
void PlainPairComparisons(const CMPNT& cmpnt) {
    const char* pszCmpnt = cmpnt.szName.c_str();
    const std::vector<DIFPIN>& pairs = cmpnt.pDiffPins;
    for (size_t a = 0; a < pairs.size(); ++a) {
        for (size_t b = a + 1; b < pairs.size(); ++b) {
            const DIFPIN& A = pairs[a];
            const DIFPIN& B = pairs[b];
            if (A.szPin == B.szPin)
                MSG_Warning("Component '%s': Diff_Pin '%s' is not unique.", pszCmpnt,
                            B.szPin.c_str());
            if (A.szPin == B.szInvPin)
                MSG_Error("Component '%s': Inv_pin '%s' already in use as a Diff_pin.", pszCmpnt,
                          B.szInvPin.c_str());
            if (A.szInvPin == B.szPin)
                MSG_Error("Component '%s': Diff_pin '%s' already in use as an inv_pin.", pszCmpnt,
                          B.szPin.c_str());
            if (A.szInvPin == B.szInvPin)
                MSG_Warning("Component '%s': inv_pin '%s' is not unique.", pszCmpnt,
                            B.szInvPin.c_str());
        }
    }
}

// ---- Random tables from small pools, so that names and labels meet often.

template <size_t N>
std::string Pick(std::mt19937& rng, const char* const (&pool)[N]) {
    // The bounds are inclusive, so every entry of the pool can be drawn.
    return pool[std::uniform_int_distribution<size_t>(0, N - 1)(rng)];
}

// With only nine names, pins and mapping lines often repeat or miss one another.
const char* const kPinNames[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
// Mixed spellings exercise the case-insensitive model comparisons; IN1 and IN2 stand for any pin
// that is not a supply.
const char* const kPinModels[] = {"POWER", "GND", "NC", "power", "Gnd", "IN1", "IN2"};
// Three of the eight labels are no-connection spellings for IsBus; the rest are few, so lines
// often share a label.
const char* const kLabels[] = {"", "NC", "nc", "A", "B", "C", "D", "a"};

// The initializers read the globals when the object is built, and the destructor writes them back,
// so version class and message counts changed by a test do not leak into later tests.
struct Saved {
    int iVersionClass = giVersionClass;
    unsigned long aCounts[4] = {gulBugs, gulErrors, gulWarnings, gulCautions};
    ~Saved() {
        giVersionClass = iVersionClass;
        gulBugs = aCounts[0], gulErrors = aCounts[1], gulWarnings = aCounts[2];
        gulCautions = aCounts[3];
    }
};

TEST(PinMappingCheck, IndexedPassesMatchThePlainWalk) {
    Saved saved;
    std::mt19937 rng(12);
    size_t uiMessages = 0;
    for (int iRound = 0; iRound < 400; ++iRound) {
        SCOPED_TRACE(iRound);
        // Odd rounds use version class 4 and even rounds class 3, so both message forms and both
        // pass counts are covered.
        giVersionClass = iRound % 2 ? 4 : 3;
        CMPNT cmpnt;
        cmpnt.szName = "Chip";
        // Zero pins is allowed, which reaches the early return of the plain walk.
        const int iPins = std::uniform_int_distribution<int>(0, 8)(rng);
        for (int i = 0; i < iPins; ++i) {
            PIN pin;
            pin.szName.assign(Pick(rng, kPinNames));
            pin.szModel = Pick(rng, kPinModels);
            cmpnt.pPins.push_back(pin);
        }
        const int iLines = std::uniform_int_distribution<int>(1, 14)(rng);
        for (int i = 0; i < iLines; ++i) {
            PINMPG m;
            m.szPin.assign(Pick(rng, kPinNames));
            // Each bus column of the line gets its own random label, as the number
            // PINMPG_LabelNumber assigns to it.
            for (unsigned& uiBus : m.auiBus) uiBus = PINMPG_LabelNumber(Pick(rng, kLabels));
            cmpnt.pPinMappings.push_back(m);
        }
        const std::string szIndexed =
            Printed([&] { PINMPG_Check(cmpnt, PIN_BuildIndex(cmpnt.pPins)); });
        const std::string szPlain = Printed([&] { PlainPinMappingCheck(cmpnt); });
        // ASSERT stops at the first difference; SCOPED_TRACE reports the round number.
        ASSERT_EQ(szIndexed, szPlain);
        // Counts printed characters, not messages; only being nonzero matters below.
        uiMessages += szPlain.size();
    }
    EXPECT_GT(uiMessages, 0u);  // the tables did give the checks something to say
}

TEST(DiffPinCheck, IndexedComparisonsMatchThePlainWalk) {
    Saved saved;
    std::mt19937 rng(34);
    // The empty name takes part, so empty Diff_pins and inv_pins are compared as well.
    const char* const kNames[] = {"1", "2", "3", "4", "5", ""};
    size_t uiMessages = 0;
    for (int iRound = 0; iRound < 400; ++iRound) {
        SCOPED_TRACE(iRound);
        CMPNT cmpnt;  // without pins only the pairs are compared
        cmpnt.szName = "Chip";
        const int iPairs = std::uniform_int_distribution<int>(1, 12)(rng);
        for (int i = 0; i < iPairs; ++i) {
            DIFPIN pair;
            pair.szPin.assign(Pick(rng, kNames));
            pair.szInvPin.assign(Pick(rng, kNames));
            cmpnt.pDiffPins.push_back(pair);
        }
        const std::string szIndexed =
            Printed([&] { DIFPIN_Check(cmpnt, PIN_BuildIndex(cmpnt.pPins)); });
        const std::string szPlain = Printed([&] { PlainPairComparisons(cmpnt); });
        ASSERT_EQ(szIndexed, szPlain);
        uiMessages += szPlain.size();
    }
    EXPECT_GT(uiMessages, 0u);
}

// NA stands for a default, so no value is left in the NA state after a line.
TEST(DiffPinLine, NAIsReplaced) {
    Saved saved;
    giVersionClass = 4;
    CMPNT cmpnt;
    // Six columns: pin, inv_pin, vdiff, tdelay_typ, tdelay_min, tdelay_max, as the expectations
    // below read them.
    cmpnt.uiDiffPinColumns = 6;
    const std::string szPrinted = Printed([&] {
        // A vdiff of NA becomes 0, a minimum delay of NA becomes 0, and a maximum of NA copies the
        // typical delay, here 30p.
        DIFPIN_HandleLine(cmpnt, "1 2 NA 30p NA NA");
        // A typical delay of NA becomes 0, while the given maximum of 7p is kept; neither line
        // prints anything.
        DIFPIN_HandleLine(cmpnt, "3 4 0.1 NA -5p 7p");
    });
    EXPECT_EQ(szPrinted, "");
    ASSERT_EQ(cmpnt.pDiffPins.size(), 2u);
    const DIFPIN& first = cmpnt.pDiffPins[0];
    EXPECT_EQ(first.uiColumns, 6u);
    EXPECT_EQ(first.eVdiff, VALUE_NUMBER);
    EXPECT_EQ(first.dVdiff, 0.0);
    EXPECT_EQ(first.eTdelayMin, VALUE_NUMBER);
    EXPECT_EQ(first.dTdelayMin, 0.0);
    EXPECT_EQ(first.eTdelayMax, VALUE_NUMBER);
    EXPECT_DOUBLE_EQ(first.dTdelayMax, 30e-12);  // the typical delay
    const DIFPIN& second = cmpnt.pDiffPins[1];
    EXPECT_EQ(second.eTdelayTyp, VALUE_NUMBER);
    EXPECT_EQ(second.dTdelayTyp, 0.0);
    EXPECT_DOUBLE_EQ(second.dTdelayMax, 7e-12);
}

}  // namespace
