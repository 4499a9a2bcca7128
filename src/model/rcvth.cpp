/*
 * Parses the lines under [Receiver Thresholds] into an RCVTH record and checks it. RCVTH_Begin
 * makes the record. RCVTH_AddLine looks up the line's name in a table that maps each numeric
 * subparameter to its RCVTH member, or handles the Reference_supply word. RCVTH_End checks that a
 * threshold sensitivity comes with a supply. After the file, RCVTH_Check walks the models and
 * warns about thresholds a differential or a single-ended receiver lacks, using the same
 * name-to-member pairs for its two lists.
 */
#include "model/rcvth.h"

#include "cmn/string.h"
#include "component/cmpnt.h"
#include "main/msg.h"
#include "model/mdl.h"
#include "root/ibis.h"

namespace {

const char* const kModule = "rcvth";
enum POSITION {
    POS_SKIP_KEYWORD = 1,
};

// The numeric subparameters, in lookup order; Reference_supply is a word.
struct THRESHOLD {
    const char* pszName;
    // A member pointer, so one reader serves every threshold: rcvth.*pField is the slot for this
    // name.
    std::optional<RCVTH_VALUE> RCVTH::*pField;
};
// Searched in order for an exact, case-sensitive name match; a name not listed here falls through
// to Reference_supply or to the unknown-line error.
const THRESHOLD kThresholds[] = {
    {"Vth", &RCVTH::pVth},
    {"Vth_min", &RCVTH::pVthMin},
    {"Vth_max", &RCVTH::pVthMax},
    {"Vinh_ac", &RCVTH::pVinhAc},
    {"Vinh_dc", &RCVTH::pVinhDc},
    {"Vinl_ac", &RCVTH::pVinlAc},
    {"Vinl_dc", &RCVTH::pVinlDc},
    {"Threshold_sensitivity", &RCVTH::pThresholdSensitivity},
    {"Vcross_low", &RCVTH::pVcrossLow},
    {"Vcross_high", &RCVTH::pVcrossHigh},
    {"Vdiff_ac", &RCVTH::pVdiffAc},
    {"Vdiff_dc", &RCVTH::pVdiffDc},
    {"Tslew_ac", &RCVTH::pTslewAc},
    {"Tdiffslew_ac", &RCVTH::pTdiffslewAc},
};
const char* const kReferenceSupply = "Reference_supply";
// The only supply words accepted, matched exactly.
const char* const kSupplies[] = {"Power_clamp_ref", "Gnd_clamp_ref", "Pullup_ref", "Pulldown_ref",
                                 "Ext_ref"};

void ReadThreshold(std::string_view text, const THRESHOLD& threshold, RCVTH& rcvth) {
    std::optional<RCVTH_VALUE>& field = rcvth.*threshold.pField;
    // A present field, even one whose earlier line was refused, blocks every later line of the
    // same name.
    if (field) {
        MSG_ErrorLine("%s Already Defined For Receiver Threshold", threshold.pszName);
        return;
    }
    // Given from here on, even if the line is refused.
    RNG_ReadNameValue(text, threshold.pszName, field.emplace());
}

// Reference_supply names a reference, written as a word without "=".
void ReadReferenceSupply(std::string_view text, RCVTH& rcvth) {
    // Empty means no supply has been accepted yet, so after an unknown supply a later line may try
    // again.
    if (!rcvth.szReferenceSupply.empty()) {
        MSG_ErrorLine("%s Already Defined For Receiver Threshold", kReferenceSupply);
        return;
    }
    ITEMS items;
    // The '=' is kept as an item: "Reference_supply Pullup_ref" gives two items, and
    // "Reference_supply = Pullup_ref" gives three with "=" in the middle.
    CMN_SplitItems(text, 2, items, '=');
    if (items.uiFound < 2) {
        MSG_ErrorLine("Invalid %s Line", kReferenceSupply);
        return;
    }
    // Three items are refused either way: with "=" the line uses a name-value form that this word
    // does not take, and otherwise it has one word too many.
    if (items.uiFound == 3) {
        if (items.aItems[1] == "=")
            MSG_ErrorLine("Invalid %s Line", kReferenceSupply);
        else
            MSG_ErrorLine("Incorrect Number of Line Items (%d) For %s: Expecting %d", 3,
                          kReferenceSupply, 2);
        return;
    }
    if (items.uiFound > 3)
        MSG_ErrorLine("Incorrect Number of Line Items (%d) For %s: Expecting %d",
                      static_cast<int>(items.uiFound), kReferenceSupply, 2);
    const std::string_view supply = items.aItems[1];
    for (const char* pszSupply : kSupplies) {
        if (supply == pszSupply) {
            // The table's own string is stored, which equals the supply that was read.
            rcvth.szReferenceSupply = pszSupply;
            return;
        }
    }
    MSG_ErrorLine("Unknown Reference_supply %.*s specified", SV_ARG(supply));
}

}  // namespace

void RCVTH_Begin(std::string_view text, std::unique_ptr<RCVTH>& slot) {
    // An earlier record is reported and then replaced.
    if (slot) MSG_ErrorLine("Receiver Threshold: Already Defined for this model");
    slot = std::make_unique<RCVTH>();
    CMN_CheckKeywordAlone(text, "Receiver Threshold", kModule, POS_SKIP_KEYWORD);
}

void RCVTH_AddLine(std::string_view text, RCVTH& rcvth) {
    ITEMS name;
    CMN_SplitItems(text, 1, name, '=');
    // An empty name matches no table entry and ends in the unknown-line error.
    const std::string_view item = name.uiKept ? name.aItems[0] : std::string_view{};
    for (const THRESHOLD& threshold : kThresholds) {
        if (item == threshold.pszName) {
            ReadThreshold(text, threshold, rcvth);
            return;
        }
    }
    if (item == kReferenceSupply)
        ReadReferenceSupply(text, rcvth);
    else
        MSG_ErrorLine("Unknown Line Among Receiver Threshold Data");
}

void RCVTH_End(const MDL& mdl) {
    // Dereferences the model's record without a check, so this may only run once RCVTH_Begin has
    // filled the slot.
    const RCVTH& rcvth = *mdl.pRcvThresholds;
    if (rcvth.pThresholdSensitivity && rcvth.szReferenceSupply.empty())
        MSG_Error(
            "Model %s Receiver Thresholds: Reference Supply must be specified when Threshold "
            "Sensitivity is specified",
            mdl.szName.c_str());
}

void RCVTH_Check(IBIS& ibis) {
    for (const auto& pMdl : NewestFirst(ibis.pModels)) {
        const PIN* pPin = nullptr;
        // A result of 1 marks the model as differential and may set pPin, which is used only in
        // the warning text.
        const bool bDifferential = CMPNT_FindDiffPinModel(*pMdl, &pPin) == 1;
        const RCVTH* pRcvth = pMdl->pRcvThresholds.get();
        // Models without a threshold record get no checks.
        if (!pRcvth) continue;
        const char* pszModel = pMdl->szName.c_str();
        // Differential receivers need the crossing, differential and differential-slew values,
        // while single-ended ones need Vth, the ac and dc input levels, and Tslew_ac.
        if (bDifferential) {
            const char* pszPin = pPin ? pPin->szName.c_str() : "";
            const THRESHOLD kDifferential[] = {
                {"Vcross_low", &RCVTH::pVcrossLow},     {"Vcross_high", &RCVTH::pVcrossHigh},
                {"Vdiff_ac", &RCVTH::pVdiffAc},         {"Vdiff_dc", &RCVTH::pVdiffDc},
                {"Tdiffslew_ac", &RCVTH::pTdiffslewAc},
            };
            // A field counts as specified once its line was seen, even if its value was refused,
            // and gaps give warnings rather than errors.
            for (const THRESHOLD& threshold : kDifferential)
                if (!(pRcvth->*threshold.pField))
                    MSG_Warning(
                        "Model %s Receiver Thresholds: %s must be specified for differential "
                        "receivers (Pin %s)",
                        pszModel, threshold.pszName, pszPin);
        } else {
            const THRESHOLD kSingleEnded[] = {
                {"Vth", &RCVTH::pVth},        {"Vinh_ac", &RCVTH::pVinhAc},
                {"Vinl_ac", &RCVTH::pVinlAc}, {"Vinh_dc", &RCVTH::pVinhDc},
                {"Vinl_dc", &RCVTH::pVinlDc}, {"Tslew_ac", &RCVTH::pTslewAc},
            };
            for (const THRESHOLD& threshold : kSingleEnded)
                if (!(pRcvth->*threshold.pField))
                    MSG_Warning(
                        "Model %s Receiver Thresholds: %s must be specified for single ended "
                        "receivers",
                        pszModel, threshold.pszName);
        }
    }
}
