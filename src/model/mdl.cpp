/*
 * Reads a [Model] keyword and its sub-keywords, one line at a time, into MDL records, and provides
 * type-name, type-group and name-lookup helpers over the finished models. MDL_Init creates a
 * model, keeps a raw pointer to it in gState and passes ownership to IBIS_AddModel. MDL_HandleLine
 * then sends each keyword or data line either to the MDLNEW reader or to the local handlers.
 * MDL_EndKeyword closes the body of the last keyword before the next one starts, and it closes the
 * whole model once a keyword outside the model arrives. The file-level gState holds everything
 * shared between lines, and MDL_Reset clears it between files.
 */
#include "model/mdl.h"

#include <memory>
#include <unordered_set>
#include <utility>

#include "cmn/string.h"
#include "main/msg.h"
#include "model/mdlchk.h"
#include "model/mdlsub.h"
#include "root/ibis.h"

namespace {

// Internal-error messages carry the module name and a fixed position, so
// their text does not change when the code around them moves.
const char* const kModule = "mdl";
// Each code is passed with kModule to MSG_BugLine, so a bug report shows which impossible branch
// was hit: a keyword that could not be skipped in ReadModelName or ReadSingleLine, or a data line
// after [End External Model].
enum POSITION {
    POS_MODEL_NAME = 1,
    POS_SINGLE_LINE = 2,
    POS_END_EXTERNAL_MODEL = 3,
};

// Everything the model reader remembers between lines, in one place.
struct ParseState {
    MDL* gpCurrentModel = nullptr;                        // the open model, if any
    // HandleData and MDL_EndKeyword both dispatch on this value; MDL_HandleLine replaces it before
    // handling a new keyword, so the old value is still available as the previous keyword.
    KEYWORD_ID geLastModelKeyword = KEYWORD_ID::NOT_KEY;  // last keyword handled inside it
    // Set by OpenSeriesSection or implicitly by SeriesSection; cleared by MDL_Init,
    // MDL_ForgetSeriesSection and on model close, so a non-null value means the open model already
    // has a section under way.
    SINFO* gpCurrentSeries = nullptr;                     // the section series keywords fill
    // Kept across all the models of a file so that a name reused by a later model is reported;
    // only MDL_Reset empties it.
    std::unordered_set<std::string> modelNames;           // names of the models of this file
};
// A single file-wide instance, so only one file can be parsed at a time and every entry point
// works on this state.
ParseState gState;

bool IsSeriesType(int eType) {
    return eType == MODEL_TYPE_SERIES || eType == MODEL_TYPE_SERIES_SWITCH;
}

// The single-line typ/min/max keywords of a model.
struct SINGLE_LINE {
    KEYWORD_ID eId;
    const char* pszName;
    // A pointer to member, so the one reader in ReadSingleLine can fill whichever of the model's
    // RNG fields the table entry names.
    std::unique_ptr<RNG> MDL::*pField;
    // In a Series_switch model these describe the whole model and so must
    // come before its [On] and [Off] sections.
    bool bBeforeSwitchSections;
};
// Adding an entry here is enough for HandleKeyword to read the keyword and for HandleData to
// refuse data rows after it; the first six entries must precede [On] and [Off] in a Series_switch
// model.
const SINGLE_LINE kSingleLines[] = {
    {KEYWORD_ID::TEMPERATURE_RANGE, "Temperature Range", &MDL::pTemperatureRange, true},
    {KEYWORD_ID::VOLTAGE_RANGE, "Voltage Range", &MDL::pVoltageRange, true},
    {KEYWORD_ID::PULLUP_REFERENCE, "Pullup Reference", &MDL::pPullupRef, true},
    {KEYWORD_ID::PULLDOWN_REFERENCE, "Pulldown Reference", &MDL::pPulldownRef, true},
    {KEYWORD_ID::POWER_CLAMP_REFERENCE, "POWER Clamp Reference", &MDL::pPowerClampRef, true},
    {KEYWORD_ID::GND_CLAMP_REFERENCE, "GND Clamp Reference", &MDL::pGndClampRef, true},
    {KEYWORD_ID::EXTERNAL_REFERENCE, "External Reference", &MDL::pExternalRef, false},
    {KEYWORD_ID::RGND, "Rgnd", &MDL::pRgnd, false},
    {KEYWORD_ID::RPOWER, "Rpower", &MDL::pRpower, false},
    {KEYWORD_ID::RAC, "Rac", &MDL::pRac, false},
    {KEYWORD_ID::CAC, "Cac", &MDL::pCac, false},
    {KEYWORD_ID::TTGND, "TTgnd", &MDL::pTTgnd, false},
    {KEYWORD_ID::TTPOWER, "TTpower", &MDL::pTTpower, false},
};

// The VI tables of a model, by keyword.
struct VI_TABLE {
    KEYWORD_ID eId;
    const char* pszName;
    // Points at the model's CRV slot, so the Begin, AddRow and End steps of one table all reach
    // the same record.
    std::unique_ptr<CRV> MDL::*pSlot;
};
// FindViTable searches these four ids; the case labels for the VI tables in HandleKeyword,
// HandleData and MDL_EndKeyword must stay in step with this table, or the lookup reaches
// CMN_ASSERT.
const VI_TABLE kViTables[] = {
    {KEYWORD_ID::PULLDOWN, "Pulldown", &MDL::pPulldown},
    {KEYWORD_ID::PULLUP, "Pullup", &MDL::pPullup},
    {KEYWORD_ID::GND_CLAMP, "GND Clamp", &MDL::pGndClamp},
    {KEYWORD_ID::POWER_CLAMP, "POWER Clamp", &MDL::pPowerClamp},
};

// The lumped values of a series section.
struct SERIES_VALUE {
    KEYWORD_ID eId;
    const char* pszName;
    // Points into the series section rather than the model, so the same single-line reader fills
    // the [On] section, the [Off] section or a Series model's only section.
    std::unique_ptr<RNG> SINFO::*pField;
};
const SERIES_VALUE kSeriesValues[] = {
    {KEYWORD_ID::R_SERIES, "R_series", &SINFO::pRSeries},
    {KEYWORD_ID::L_SERIES, "L_series", &SINFO::pLSeries},
    {KEYWORD_ID::RL_SERIES, "Rl_series", &SINFO::pRlSeries},
    {KEYWORD_ID::C_SERIES, "C_series", &SINFO::pCSeries},
    {KEYWORD_ID::LC_SERIES, "Lc_series", &SINFO::pLcSeries},
    {KEYWORD_ID::RC_SERIES, "Rc_series", &SINFO::pRcSeries},
};

// The entries of both tables by keyword id: every data line of a model asks
// whether its keyword takes a single line, so the answer is a lookup.
struct VALUE_KEYWORDS {
    // The arrays are sized by the keyword count, so any KEYWORD_ID indexes them in range; the
    // empty initializers leave nullptr for every id not in a table. For example, RGND yields its
    // kSingleLines entry and PULLUP yields nullptr in both arrays.
    static constexpr size_t kIds = KEYWORD_ID_COUNT;
    const SINGLE_LINE* apSingleLines[kIds] = {};
    const SERIES_VALUE* apSeriesValues[kIds] = {};
    // Built once during static initialization; kSingleLines and kSeriesValues are defined earlier
    // in this file, so both are filled in before this runs.
    VALUE_KEYWORDS() {
        for (const SINGLE_LINE& entry : kSingleLines)
            apSingleLines[static_cast<size_t>(entry.eId)] = &entry;
        for (const SERIES_VALUE& entry : kSeriesValues)
            apSeriesValues[static_cast<size_t>(entry.eId)] = &entry;
    }
};
const VALUE_KEYWORDS kValueKeywords;

// nullptr for any keyword that is not a single-line keyword; HandleKeyword and HandleData use that
// as the test.
const SINGLE_LINE* FindSingleLine(KEYWORD_ID eId) {
    return kValueKeywords.apSingleLines[static_cast<size_t>(eId)];
}

// Only called with the ids of kViTables.
const VI_TABLE& FindViTable(KEYWORD_ID eId) {
    // A linear search is enough for four entries.
    for (const VI_TABLE& table : kViTables)
        if (table.eId == eId) return table;
    CMN_ASSERT(false, kModule);
}

// nullptr for any keyword that is not a series value.
const SERIES_VALUE* FindSeriesValue(KEYWORD_ID eId) {
    return kValueKeywords.apSeriesValues[static_cast<size_t>(eId)];
}

// Reads the typ/min/max value of a single-line keyword into field. Returns
// the value read, or nullptr when the field was already given.
const RNG* ReadSingleLine(std::unique_ptr<RNG>& field, const char* pszName,
                          bool bBeforeSwitchSections, std::string_view text, const MDL& mdl) {
    // A repeat is reported and the first value is kept. Returning nullptr also tells HandleKeyword
    // to skip CheckTransitTime for the line.
    if (field) {
        MSG_ErrorLine("%s Already Defined For Model '%s'", pszName, mdl.szName.c_str());
        return nullptr;
    }
    // A non-null current section means [On], [Off] or a series keyword has already appeared, so
    // the keyword is late. It is reported but still read.
    if (bBeforeSwitchSections && mdl.eModelType == MODEL_TYPE_SERIES_SWITCH &&
        gState.gpCurrentSeries)
        MSG_ErrorLine(
            "Model '%s' is of type Series_switch. %s should be defined before the [On] and "
            "[Off] sections",
            mdl.szName.c_str(), pszName);
    // A failure is reported as an internal bug tagged POS_SINGLE_LINE, and parsing still goes on.
    if (!CMN_SkipKeyword(text))
        MSG_BugLine("Unable to eat keyword <%s>: %s %d", pszName, kModule, POS_SINGLE_LINE);
    // The field is created before parsing, so even a line that fails to parse counts as given, and
    // a later repeat of the keyword is reported.
    RNG& rng = *(field = std::make_unique<RNG>());
    RNG_Parse(text, pszName, rng);
    // Only the typical corner is checked for NA; min and max may be NA.
    if (rng.typ.eState == VALUE_NA) MSG_ErrorLine("'NA' Not Allowed For Typical Value");
    return &rng;
}

// Transit times are durations: a negative corner is an error, zero is not.
void CheckTransitTime(const RNG& rng, const char* pszName) {
    // Each corner is checked on its own, and corners that are not numbers are skipped. For
    // example, typ 1n with min -0.5n gives only the Min message.
    if (rng.typ.IsNumber() && rng.typ.dValue < 0)
        MSG_ErrorLine("%s Typical value should be > 0", pszName);
    if (rng.min.IsNumber() && rng.min.dValue < 0)
        MSG_ErrorLine("%s Min value should be > 0", pszName);
    if (rng.max.IsNumber() && rng.max.dValue < 0)
        MSG_ErrorLine("%s Max value should be > 0", pszName);
}

// Stores the [Model] name in mdl.szName and records it in gState.modelNames for the duplicate
// check.
void ReadModelName(std::string_view text, MDL& mdl) {
    if (!CMN_SkipKeyword(text))
        MSG_BugLine("Unable to eat keyword <%s>: %s %d", "Model", kModule, POS_MODEL_NAME);
    ITEMS items;
    // When splitting fails, nothing is stored and the name is neither checked nor recorded.
    if (!CMN_SplitItems(text, 1, items)) {
        MSG_Error("Unable to Save Model Name");
        return;
    }
    // With no name on the line, szName stays as it was and no name is recorded.
    if (items.uiFound == 0) {
        MSG_ErrorLine("'Model' Keyword Missing name");
        return;
    }
    // Extra items are reported, but the first item is still taken as the name.
    if (items.uiFound > 1)
        MSG_ErrorLine("Incorrect Number of Line Items (%d) For Keyword %s: Expecting %d",
                      static_cast<int>(items.uiFound), "Model", 1);
    const std::string_view name = items.aItems[0];
    // The limit depends on the major version class. For example, a 25-character name is truncated
    // to 20 characters under class 3 and accepted whole under class 4.
    const size_t uiLimit = giVersionClass >= 4 ? 40 : 20;
    if (name.size() > uiLimit) {
        MSG_ErrorLine("Model Name Over %d Characters Long", static_cast<int>(uiLimit));
        // A truncated name skips the reserved-word and duplicate checks, but it is still recorded
        // below.
        mdl.szName.assign(name.substr(0, uiLimit));
    } else {
        if (CMN_IsReservedWord(name))
            MSG_ErrorLine("Invalid Model Name (\"%.*s\"); Reserved Word.", SV_ARG(name));
        mdl.szName.assign(name);
        // Compared after the assign, against the names of the file's earlier models; this model's
        // own name is inserted only afterwards.
        if (gState.modelNames.contains(mdl.szName))
            MSG_ErrorLine("Model Name Previously Defined (\"%.*s\")", SV_ARG(name));
    }
    // Inserting a duplicate leaves the set unchanged.
    gState.modelNames.insert(mdl.szName);
}

// The keywords that must follow [Model Spec] and [Receiver Thresholds]
// rather than precede them.
bool HasLaterKeywords(const MDL& mdl, bool bCountRcvThresholds) {
    // Used for both ordering checks. With bCountRcvThresholds true, as for [Model Spec], an
    // earlier [Receiver Thresholds] also counts as a late keyword. The external reference, the
    // series sections and [External Model] are not counted.
    return mdl.pTemperatureRange || mdl.pVoltageRange || mdl.pPullupRef || mdl.pPulldownRef ||
           mdl.pPowerClampRef || mdl.pGndClampRef || mdl.pTTgnd || mdl.pTTpower ||
           mdl.pDriverSchedule || mdl.pPulldown || mdl.pPullup || mdl.pGndClamp ||
           mdl.pPowerClamp || mdl.pRgnd || mdl.pRpower || mdl.pRac || mdl.pCac || mdl.pRamp ||
           !mdl.pRisingWaveforms.empty() || !mdl.pFallingWaveforms.empty() ||
           !mdl.pAddSubmodels.empty() || (bCountRcvThresholds && mdl.pRcvThresholds);
}

void OpenSeriesSection(std::string_view text, KEYWORD_ID eId, MDL& mdl) {
    // For any other model type the keyword is refused and the current section is left as it was.
    if (mdl.eModelType != MODEL_TYPE_SERIES_SWITCH) {
        MSG_ErrorLine("Keyword is valid only for Series_switch models");
        return;
    }
    const bool bOn = eId == KEYWORD_ID::ON;
    // SINFO_Begin receives the section's owning pointer, and the section it returns becomes
    // current, so the series keywords that follow fill it until the next [On] or [Off].
    gState.gpCurrentSeries =
        &SINFO_Begin(text, bOn ? mdl.pSeriesOn : mdl.pSeriesOff, bOn ? "[On]" : "[Off]");
}

// Series keywords belong to Series and Series_switch models and fill the
// current section; a first series keyword without one opens the [On] (or the
// only) section. Returns the section, or nullptr when the line is to be ignored.
SINFO* SeriesSection(MDL& mdl) {
    // Returning nullptr makes the caller drop the line; the error has already been reported here.
    if (!IsSeriesType(mdl.eModelType)) {
        MSG_ErrorLine("Keyword is valid only for Series and Series_switch models");
        return nullptr;
    }
    if (!gState.gpCurrentSeries) {
        if (mdl.eModelType == MODEL_TYPE_SERIES_SWITCH)
            MSG_ErrorLine("No preceding [On] or [Off] keyword found. Assuming [On]");
        // The implicit section is always placed in pSeriesOn, which for a Series model is its only
        // section.
        gState.gpCurrentSeries = (mdl.pSeriesOn = std::make_unique<SINFO>()).get();
    }
    return gState.gpCurrentSeries;
}

// Handles the [Add Submodel] keyword line itself; the submodel entries come on the data rows that
// ReadAddSubmodelEntry reads.
void ReadAddSubmodelKeyword(std::string_view text, const MDL& mdl) {
    // Entries exist only if an earlier [Add Submodel] of this model already had data rows.
    if (!mdl.pAddSubmodels.empty()) MSG_ErrorLine("Add sub model: Already Defined for this model");
    CMN_SkipKeyword(text);
    ITEMS items;
    CMN_SplitItems(text, 0, items);
    // The reported count adds one for the keyword itself. For example, "[Add Submodel] x" gives
    // uiFound 1 and is reported as 2 items against the expected 1.
    if (items.uiFound > 0)
        MSG_ErrorLine("Incorrect Number of Line Items (%d) For %s: Expecting %d",
                      static_cast<int>(items.uiFound + 1), "Add Submodel", 1);
    if (IsSeriesType(mdl.eModelType))
        MSG_ErrorLine("Add Submodel is not allowed for Series or Series_switch models");
}

// Reads one "name mode" row of [Add Submodel] into a new ADDSUB entry of the model.
void ReadAddSubmodelEntry(std::string_view text, MDL& mdl) {
    ITEMS items;
    CMN_SplitItems(text, 2, items);
    if (items.uiFound == 0) {
        MSG_ErrorLine("Add Submodel Name not found");
        return;
    }
    if (items.uiFound > 2) MSG_ErrorLine("Invalid Add Submodel Line. Expecting two items only");

    // The entry is added before any checks, so even a row with a bad name or mode is stored and
    // later checked by MDL_CheckAddSubmodels.
    ADDSUB& entry = mdl.pAddSubmodels.emplace_back();
    const std::string_view name = items.aItems[0];
    constexpr size_t kNameLimit = 20;
    if (name.size() > kNameLimit) {
        MSG_ErrorLine("Add Submodel Name Over %d Characters Long", static_cast<int>(kNameLimit));
        entry.szName.assign(name.substr(0, kNameLimit));
    } else {
        if (CMN_IsReservedWord(name))
            MSG_ErrorLine("Invalid Submodel Name (\"%.*s\"); Reserved Word.", SV_ARG(name));
        entry.szName.assign(name);
    }

    // Without a mode, the entry keeps the ADDSUB default of 3, meaning no valid mode.
    if (items.uiFound < 2) {
        MSG_ErrorLine("Add Submodel Mode not found");
        return;
    }
    // The modes in the order of their codes.
    static const char* const kModes[] = {"Driving", "Non-Driving", "All"};
    // A negative result means no setting matched, and eMode then stays 3.
    const int eMode = CMN_MatchSetting(items.aItems[1], kModes, "Add Submodel Mode");
    if (eMode >= 0) entry.eMode = eMode;

    const int eType = mdl.eModelType;
    // Driving (0) is refused for input and terminator types, and Non-Driving (1) for output types.
    // All (2) and no mode (3) are never reported here.
    if (entry.eMode == 0 && (eType == MODEL_TYPE_INPUT || eType == MODEL_TYPE_INPUT_ECL ||
                             eType == MODEL_TYPE_TERMINATOR))
        MSG_ErrorLine("Driving mode is not valid for input model types");
    if (entry.eMode == 1 && (eType == MODEL_TYPE_OUTPUT || eType == MODEL_TYPE_OPEN_DRAIN ||
                             eType == MODEL_TYPE_OPEN_SINK || eType == MODEL_TYPE_OPEN_SOURCE ||
                             eType == MODEL_TYPE_OUTPUT_ECL))
        MSG_ErrorLine("Non-Driving mode is not valid for output model types");
}

// Starts the body of a keyword line that MDLNEW does not handle. Table-driven keywords are tried
// first; the switch then handles the rest, and any keyword it does not name is ignored.
void HandleKeyword(KEYWORD_ID eId, std::string_view text, MDL& mdl) {
    if (const SINGLE_LINE* pEntry = FindSingleLine(eId)) {
        const RNG* pRng = ReadSingleLine(mdl.*pEntry->pField, pEntry->pszName,
                                         pEntry->bBeforeSwitchSections, text, mdl);
        // Only a newly read value is checked; a repeat returned nullptr and was not read.
        if (pRng && (eId == KEYWORD_ID::TTGND || eId == KEYWORD_ID::TTPOWER))
            CheckTransitTime(*pRng, pEntry->pszName);
        return;
    }
    if (const SERIES_VALUE* pEntry = FindSeriesValue(eId)) {
        // A nullptr section means the model is not a series type, so the line is dropped.
        if (SINFO* pSection = SeriesSection(mdl))
            ReadSingleLine(pSection->*pEntry->pField, pEntry->pszName, false, text, mdl);
        return;
    }
    switch (eId) {
        case KEYWORD_ID::EXTERNAL_MODEL:
            // The record is made when the keyword starts it; a repeat is reported and the first
            // record is kept.
            if (mdl.pExternalModel)
                MSG_ErrorLine("%s Already Defined For Model '%s'", "[External_Model]",
                              mdl.szName.c_str());
            else
                mdl.pExternalModel = EXTMDL_Create();
            break;
        // The closing keyword needs no work here; EXTMDL_End in MDL_EndKeyword checks that it
        // follows [External Model].
        case KEYWORD_ID::END_EXTERNAL_MODEL: break;
        case KEYWORD_ID::MODEL: ReadModelName(text, mdl); break;
        case KEYWORD_ID::PULLDOWN:
        case KEYWORD_ID::PULLUP:
        case KEYWORD_ID::GND_CLAMP:
        case KEYWORD_ID::POWER_CLAMP: {
            const VI_TABLE& table = FindViTable(eId);
            // The slot is passed by reference, so the table's rows later land in this model's CRV.
            CRV_Begin(text, table.pszName, mdl.*table.pSlot);
            break;
        }
        case KEYWORD_ID::RAMP: RAMP_Begin(text, mdl.pRamp); break;
        case KEYWORD_ID::RISING_WAVEFORM:
            WVFRM_Begin(text, mdl.pRisingWaveforms, "Rising Waveform");
            break;
        case KEYWORD_ID::FALLING_WAVEFORM:
            WVFRM_Begin(text, mdl.pFallingWaveforms, "Falling Waveform");
            break;
        case KEYWORD_ID::MODEL_SPEC:
            // Any keyword counted by HasLaterKeywords, including [Receiver Thresholds], means
            // [Model Spec] came too late. It is reported but still read.
            if (HasLaterKeywords(mdl, true))
                MSG_ErrorLine(
                    "[Model Spec] should be specified immediately after all the subparameters "
                    "of a model and before the other keywords of a model");
            MSPEC_Begin(text, mdl.pModelSpec);
            break;
        case KEYWORD_ID::RECEIVER_THRESHOLDS:
            if (HasLaterKeywords(mdl, false))
                MSG_ErrorLine(
                    "[Receiver Thresholds] should be specified immediately after all the "
                    "subparameters of a model and before the other keywords of a model except "
                    "[Model Spec]");
            // Receiver thresholds on a non-threshold type only give a warning, and the keyword is
            // still read.
            if (!MDL_IsThresholdType(mdl.eModelType))
                MSG_WarningLine("[Receiver Thresholds] should not be specified for model type %s",
                                MDL_TypeNameOrNoType(mdl.eModelType));
            RCVTH_Begin(text, mdl.pRcvThresholds);
            break;
        case KEYWORD_ID::DRIVER_SCHEDULE: DRVSH_Begin(text, mdl.pDriverSchedule); break;
        case KEYWORD_ID::ON:
        case KEYWORD_ID::OFF: OpenSeriesSection(text, eId, mdl); break;
        case KEYWORD_ID::SERIES_CURRENT:
            if (SINFO* pSection = SeriesSection(mdl))
                CRV_Begin(text, "Series_Current", pSection->pSeriesCurrent);
            break;
        case KEYWORD_ID::SERIES_MOSFET:
            if (SINFO* pSection = SeriesSection(mdl)) SMOS_Begin(text, pSection->pMosfets);
            break;
        case KEYWORD_ID::ADD_SUBMODEL: ReadAddSubmodelKeyword(text, mdl); break;
        default: break;
    }
}

// Routes a data line to the reader of the model's last keyword.
void HandleData(std::string_view text, MDL& mdl) {
    const KEYWORD_ID eId = gState.geLastModelKeyword;
    // These keywords take their whole value on the keyword line, so any data row after them is
    // refused.
    if (FindSingleLine(eId) || FindSeriesValue(eId) || eId == KEYWORD_ID::ON ||
        eId == KEYWORD_ID::OFF) {
        MSG_ErrorLine("Expecting Keyword.  Invalid Line");
        return;
    }
    switch (eId) {
        // Lines after [Model] and before its first sub-keyword are subparameters such as
        // Model_type and C_comp.
        case KEYWORD_ID::MODEL: MDL_ReadSubparameter(text, mdl); break;
        case KEYWORD_ID::END_EXTERNAL_MODEL:
            MSG_BugLine("Should Not Be Here: %s, %d", kModule, POS_END_EXTERNAL_MODEL);
            break;
        // A series table's keyword began its table in the section that is
        // still current, unless the keyword was refused with the line.
        case KEYWORD_ID::SERIES_CURRENT:
            // The section is fetched again for each row. A row is added only when the keyword line
            // started a table there.
            if (SINFO* pSection = SeriesSection(mdl); pSection && pSection->pSeriesCurrent)
                CRV_AddRow(text, *pSection->pSeriesCurrent, "Series_Current");
            break;
        case KEYWORD_ID::SERIES_MOSFET:
            if (SINFO* pSection = SeriesSection(mdl); pSection && !pSection->pMosfets.empty())
                SMOS_AddLine(text);
            break;
        case KEYWORD_ID::DRIVER_SCHEDULE:
            // Relies on DRVSH_Begin having created the record when the keyword line was read; the
            // header states that such records are made when the keyword starts them.
            DRVSH_AddLine(text, *mdl.pDriverSchedule, mdl.szName.c_str());
            break;
        case KEYWORD_ID::ADD_SUBMODEL: ReadAddSubmodelEntry(text, mdl); break;
        case KEYWORD_ID::PULLDOWN:
        case KEYWORD_ID::PULLUP:
        case KEYWORD_ID::GND_CLAMP:
        case KEYWORD_ID::POWER_CLAMP: {
            // The keyword line began the table, so a row always has one.
            const VI_TABLE& table = FindViTable(eId);
            CRV_AddRow(text, *(mdl.*table.pSlot), table.pszName);
            break;
        }
        // The rows of ramp, waveform, model spec, threshold and external-model bodies all rely on
        // the record that the matching Begin call set up from the keyword line.
        case KEYWORD_ID::RAMP: RAMP_AddLine(text, *mdl.pRamp, mdl.szName.c_str()); break;
        case KEYWORD_ID::RISING_WAVEFORM: WVFRM_AddLine(text, "Rising Waveform"); break;
        case KEYWORD_ID::FALLING_WAVEFORM: WVFRM_AddLine(text, "Falling Waveform"); break;
        case KEYWORD_ID::MODEL_SPEC: MSPEC_AddLine(text, *mdl.pModelSpec, mdl); break;
        case KEYWORD_ID::RECEIVER_THRESHOLDS: RCVTH_AddLine(text, *mdl.pRcvThresholds); break;
        case KEYWORD_ID::EXTERNAL_MODEL: EXTMDL_AddLine(text, *mdl.pExternalModel, false); break;
        default: break;
    }
}

}  // namespace

// Replaces the whole ParseState, which drops the open model and the names seen, and then resets
// each body reader.
void MDL_Reset() {
    gState = ParseState{};
    CRV_Reset();
    RAMP_Reset();
    WVFRM_Reset();
    MSPEC_Reset();
    DRVSH_Reset();
    SMOS_Reset();
    MDLNEW_Reset();
}

// Called from outside this file; afterwards the next series keyword opens a new implicit [On]
// section through SeriesSection.
void MDL_ForgetSeriesSection() { gState.gpCurrentSeries = nullptr; }

void MDL_Init() {
    IBIS* pIbis = IBIS_Get();
    if (!pIbis) {
        MSG_Bug("Unable to get IBIS structure");
        return;
    }
    // The model is owned by the IBIS structure from the start. gpCurrentModel stays valid after
    // the move because moving a unique_ptr does not move the MDL it points to.
    auto pMdl = std::make_unique<MDL>();
    gState.gpCurrentModel = pMdl.get();
    gState.gpCurrentSeries = nullptr;
    IBIS_AddModel(*pIbis, std::move(pMdl));
}

void MDL_HandleLine(LINE_KIND eLine, KEYWORD_ID eKeyword, std::string_view text) {
    MDL* pMdl = gState.gpCurrentModel;
    // Lines with no open model, either before the first [Model] or after a model closed, are
    // reported and dropped.
    if (!pMdl) {
        if (eLine == LINE_KEYWORD)
            MSG_ErrorLine("Orphan Model keyword.");
        else
            MSG_ErrorLine("Orphan data line keyword.");
        return;
    }
    if (eLine == LINE_KEYWORD) {
        // Stores the new keyword and keeps the old one, which MDLNEW_HandleKeyword receives as
        // ePrevious.
        const KEYWORD_ID ePrevious = std::exchange(gState.geLastModelKeyword, eKeyword);
        if (MDLNEW_IsKeyword(eKeyword))
            MDLNEW_HandleKeyword(eKeyword, ePrevious, text, *pMdl);
        else
            HandleKeyword(eKeyword, text, *pMdl);
    } else if (MDLNEW_IsKeyword(gState.geLastModelKeyword)) {
        MDLNEW_HandleData(gState.geLastModelKeyword, text, *pMdl);
    } else {
        HandleData(text, *pMdl);
    }
}

// Called with the keyword that follows. It closes the body of the last keyword, then decides
// whether eNext still belongs to the open model or ends it.
void MDL_EndKeyword(KEYWORD_ID eNext) {
    MDL* pMdl = gState.gpCurrentModel;
    if (!pMdl) return;
    switch (const KEYWORD_ID eEnding = gState.geLastModelKeyword) {
        // The end of the [Model] body is the end of the subparameters, so the header checks can
        // run.
        case KEYWORD_ID::MODEL: MDL_CheckHeader(*pMdl); break;
        case KEYWORD_ID::PULLDOWN:
        case KEYWORD_ID::PULLUP:
        case KEYWORD_ID::GND_CLAMP:
        case KEYWORD_ID::POWER_CLAMP: {
            const VI_TABLE& table = FindViTable(eEnding);
            CRV_End(pMdl->szName.c_str(), pMdl->eModelType, eEnding, *(pMdl->*table.pSlot),
                    table.pszName, "Model");
            break;
        }
        case KEYWORD_ID::RAMP: RAMP_End(*pMdl->pRamp); break;
        case KEYWORD_ID::DRIVER_SCHEDULE:
            DRVSH_End(*pMdl->pDriverSchedule, pMdl->szName.c_str());
            break;
        case KEYWORD_ID::SERIES_CURRENT:
            // Closes only a table that the keyword line started; a refused keyword left no table
            // behind.
            if (const SINFO* pSection = gState.gpCurrentSeries;
                pSection && pSection->pSeriesCurrent)
                CRV_End(pMdl->szName.c_str(), pMdl->eModelType, eEnding, *pSection->pSeriesCurrent,
                        "Series_Current", "Model");
            break;
        case KEYWORD_ID::SERIES_MOSFET:
            if (const SINFO* pSection = gState.gpCurrentSeries;
                pSection && !pSection->pMosfets.empty())
                SMOS_End(*pMdl, eEnding);
            break;
        case KEYWORD_ID::RISING_WAVEFORM: WVFRM_End("Rising", WVFRM_KIND_MODEL); break;
        case KEYWORD_ID::FALLING_WAVEFORM: WVFRM_End("Falling", WVFRM_KIND_MODEL); break;
        case KEYWORD_ID::MODEL_SPEC: MSPEC_End(*pMdl); break;
        case KEYWORD_ID::RECEIVER_THRESHOLDS: RCVTH_End(*pMdl); break;
        case KEYWORD_ID::EXTERNAL_MODEL:
            // Nothing but [End External Model] may end an [External Model]
            // body; the model stays open whatever comes next.
            if (EXTMDL_End(eNext, *pMdl->pExternalModel, pMdl->szName, pMdl->eModelType)) {
                MSG_ErrorLine("Expecting [End External Model]. Invalid Line, FATAL ERROR");
                return;
            }
            break;
        default:
            if (MDLNEW_IsKeyword(eEnding)) MDLNEW_EndKeyword(eEnding, eNext, *pMdl);
            break;
    }
    // Relies on the model's keywords lying between EXTERNAL_MODEL and ADD_SUBMODEL in KEYWORD_ID,
    // plus the MDLNEW keywords. [Model] lies in that range but starts another model, so it ends
    // this one.
    if ((eNext >= KEYWORD_ID::EXTERNAL_MODEL && eNext <= KEYWORD_ID::ADD_SUBMODEL &&
         eNext != KEYWORD_ID::MODEL) ||
        MDLNEW_IsKeyword(eNext))
        return;
    // The whole-model checks run once per model, and then the state is cleared, so later lines are
    // orphans until MDL_Init runs.
    MDL_CheckModel(*pMdl);
    gState.gpCurrentModel = nullptr;
    gState.gpCurrentSeries = nullptr;
}

namespace {
// The names of the type codes from MODEL_TYPE_INPUT on, as files write them.
const char* const kTypeNames[] = {"Input",       "Output",          "I/O",         "3-state",
                                  "Open_drain",  "I/O_open_drain",  "Open_sink",   "I/O_open_sink",
                                  "Open_source", "I/O_open_source", "Input_ECL",   "Output_ECL",
                                  "I/O_ECL",     "Terminator",      "Series",      "Series_switch",
                                  "3-state_ECL", "I/O_diff",        "Output_diff", "3-state_diff",
                                  "Input_diff"};
}  // namespace

// Version class 3 allows codes up to 3-state_ECL (18 - 2 + 1 = 17 names), class 4 all 21 names,
// and any other class up to Terminator (15 - 2 + 1 = 14 names).
std::span<const char* const> MDL_TypeNames(int iVersionClass) {
    int eLast = MODEL_TYPE_TERMINATOR;
    if (iVersionClass == 3) eLast = MODEL_TYPE_3_STATE_ECL;
    if (iVersionClass == 4) eLast = MODEL_TYPE_INPUT_DIFF;
    return std::span(kTypeNames).first(static_cast<size_t>(eLast - MODEL_TYPE_INPUT + 1));
}

// Input and bidirectional types, which must have Vinl and Vinh unless they have [Receiver
// Thresholds].
bool MDL_IsThresholdType(int eType) {
    switch (eType) {
        case MODEL_TYPE_INPUT:
        case MODEL_TYPE_IO:
        case MODEL_TYPE_IO_OPEN_DRAIN:
        case MODEL_TYPE_IO_OPEN_SINK:
        case MODEL_TYPE_IO_OPEN_SOURCE:
        case MODEL_TYPE_INPUT_ECL:
        case MODEL_TYPE_IO_ECL: return true;
        default: return false;
    }
}

// Types whose models have no driver to load with a timing test fixture.
bool MDL_IsNoLoadType(int eType) {
    switch (eType) {
        case MODEL_TYPE_INPUT:
        case MODEL_TYPE_INPUT_ECL:
        case MODEL_TYPE_TERMINATOR:
        case MODEL_TYPE_SERIES:
        case MODEL_TYPE_SERIES_SWITCH:
        case MODEL_TYPE_INPUT_DIFF: return true;
        default: return false;
    }
}

// Codes 3 to 11, the two driving ECL types, and codes 18 to 21. Input, Input_ECL, Terminator, both
// series types and Input_diff are excluded.
bool MDL_IsDiffLoadType(int eType) {
    return (eType >= MODEL_TYPE_OUTPUT && eType <= MODEL_TYPE_IO_OPEN_SOURCE) ||
           eType == MODEL_TYPE_OUTPUT_ECL || eType == MODEL_TYPE_IO_ECL ||
           (eType >= MODEL_TYPE_3_STATE_ECL && eType <= MODEL_TYPE_3_STATE_DIFF);
}

const char* MDL_TypeName(int eModelType) {
    // Codes 0 and 1, which mean no type or an invalid type, fall outside the table and give
    // nullptr.
    if (eModelType < MODEL_TYPE_INPUT || eModelType > MODEL_TYPE_INPUT_DIFF) return nullptr;
    return kTypeNames[eModelType - MODEL_TYPE_INPUT];
}

const char* MDL_TypeNameOrNoType(int eModelType) {
    const char* pszType = MDL_TypeName(eModelType);
    return pszType ? pszType : "No Type";
}

MDL_INDEX MDL_BuildIndex(const IBIS& ibis) {
    MDL_INDEX index;
    // try_emplace keeps the first insert, so in this newest-first walk the newest model with a
    // given name wins. The keys view szName, so they stay valid only while the models and their
    // names are unchanged.
    for (const auto& pMdl : NewestFirst(ibis.pModels))
        index.byName.try_emplace(pMdl->szName, pMdl.get());
    return index;
}

MDL* MDL_Find(const MDL_INDEX& index, std::string_view szName) {
    const auto it = index.byName.find(szName);
    return it == index.byName.end() ? nullptr : it->second;
}

MDL* MDL_FindAndMark(const MDL_INDEX& index, std::string_view szName) {
    MDL* pMdl = MDL_Find(index, szName);
    // Marking is what MDL_CheckUnreferenced later reads.
    if (pMdl) pMdl->bReferenced = true;
    return pMdl;
}

int MDL_GetTypeByName(const MDL_INDEX& index, std::string_view szName, int& eModelType) {
    const MDL* pMdl = MDL_Find(index, szName);
    // On a miss, eModelType is left untouched.
    if (!pMdl) return 0;
    eModelType = pMdl->eModelType;
    return 1;
}
